/*
 * Records messages for the innermost capture on the calling thread, then prints them through one
 * shared logger unless logging is quiet. The level functions and DebugOnce all end in Write. The
 * quiet flag and the texts already said are kept in Services.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <string>

#include "engine/Services.h"

namespace engine {
namespace {

thread_local LogCapture* g_capture = nullptr;

spdlog::logger& Logger() {
    // Logs go to stderr so that tools can print their JSON on stdout.
    static std::shared_ptr<spdlog::logger> logger = [] {
        // Made once, as spdlog registers loggers by name and throws on a duplicate.
        auto made = spdlog::stderr_color_mt("lantern");
        made->set_pattern("[%l] %v");
        return made;
    }();
    return *logger;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
// The whole text is the key, so a text with a changing number in it is logged again for each
// value.
void Log::DebugOnce(std::string_view text) {
    auto& said = Services::Current().logSaidOnce;
    if (said.contains(text)) return;
    said.emplace(text);
    Write(LogLevel::Debug, text);
}
void Log::ResetOnce() {
    Services::Current().logSaidOnce.clear();
}
void Log::SetQuiet(bool quiet) {
    Services::Current().quietLog = quiet;
}

void Log::Write(LogLevel level, std::string_view text) {
    // Captured before the quiet check, so tests can silence the terminal and still see what was
    // logged.
    if (g_capture) g_capture->_messages.push_back({level, std::string(text)});
    if (Services::Current().quietLog) return;
    switch (level) {
        case LogLevel::Info:
            // The text goes in as an argument, not as the format, so braces in it print as they
            // are.
            Logger().info("{}", text);
            break;
        case LogLevel::Warning:
            Logger().warn("{}", text);
            break;
        case LogLevel::Error:
            Logger().error("{}", text);
            break;
        case LogLevel::Debug:
            Logger().debug("{}", text);
            break;
    }
}

// Captures form a stack through _previous: they must end in reverse order of creation, on the
// thread that made them.
LogCapture::LogCapture() : _previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = _previous;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& m : _messages)
        if (m.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& m : _messages) n += m.level == level;
    return n;
}

}  // namespace engine
