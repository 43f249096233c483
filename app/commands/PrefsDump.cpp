/*
 * Prints the save table as typed JSON on `out` and notes about its source on `err`, so `out` stays
 * pure JSON. A folder without a save file is no failure: it prints `{}` and returns 0.
 */
#include "app/commands/PrefsDump.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "persistence/PlayerPrefs.h"

using nlohmann::json;
using Utilities::PlayerPrefs;

namespace {

json ValueJson(const PlayerPrefs::Value& value) {
    // A float prints as its stored text (0.1, not 0.10000000149011612).
    if (std::holds_alternative<float>(value)) return json::parse(PlayerPrefs::TextForm(value));
    return std::visit([](const auto& v) { return json(v); }, value);
}

}  // namespace

int RunPrefsDump(std::ostream& out, std::ostream& err) {
    const std::string folder = engine::Application::PersistentDataPath();
    std::error_code ec;
    // With `ec` passed, a folder that cannot be examined counts as absent instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "Data folder " << folder << " does not exist (expected the folder of the saves)\n";
        return 1;
    }
    PlayerPrefs::SaveFileContent content = PlayerPrefs::ReadSaveFiles(folder, false);
    json table = json::object();
    for (const auto& [key, value] : content.table)
        table[key] = json{{"type", PlayerPrefs::TypeToken(value)}, {"value", ValueJson(value)}};
    // Stored text may hold bytes that are not UTF-8; the default handler would throw on them,
    // while this one prints a replacement character.
    out << table.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    if (content.source.empty())
        err << "No save file in " << folder << ": the table is empty\n";
    else
        err << "Read from " << content.source << (content.encrypted ? " (encrypted)" : "") << "\n";
    return 0;
}
