/*
 * Turns log calls into a platform log line and then, through Append, a JSON line in a file. The
 * platform line comes first, so it is there even when the file cannot be written. Append throws on
 * failure, and the public methods catch that and pass it to Report, which hands it to the SDK
 * manager. The free functions at the end find the current log through MySdkManager::me, so callers
 * need no reference to it.
 */
#include "ads/MyLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "ads/MySdkManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace Vorta {

namespace {

// Using LogException here would append to the same file that has just failed. Without an SDK
// manager the message is dropped.
void Report(const char* prefix, const std::exception& e) {
    if (auto* sdk = MySdkManager::me) sdk->InnerErrorMessage(prefix + std::string(e.what()));
}

// Adds the escaped text to the end of out, without the surrounding quotes.
void Escape(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
                    out += code;
                } else {
                    out += c;  // UTF-8 passes through as it is
                }
        }
    }
}

}  // namespace

std::string MyLog::FilePath() {
    return engine::Application::PersistentDataPath() + "/" + FILE_NAME;
}

std::string MyLog::JsonLine(
    std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::string line = "{";
    for (const auto& [key, value] : fields) {
        // A length above 1 means that a field already follows the brace, so a comma is due. The
        // fields type = screen and name = Map give {"type":"screen","name":"Map"} and a line end.
        if (line.size() > 1) line += ",";
        line += '"';
        Escape(line, key);
        line += "\":\"";
        Escape(line, value);
        line += '"';
    }
    line += "}\n";
    return line;
}

void MyLog::Append(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    if (!isWriteAnalyticFile) return;
    const std::string tick = std::to_string(engine::Time::frameCount());
    std::string line = JsonLine(fields);
    // The tick goes in right after the opening brace, by hand because JsonLine would quote the
    // number. A session start at tick 120 becomes {"tick":120,"type":"session","name":"start"};
    // with no fields the comma is left out.
    line.insert(1, "\"tick\":" + tick + (fields.size() ? "," : ""));
    // One write of the whole line to a file opened for appending, then fsync: a crash leaves the
    // lines before it whole and at most this one missing.
    const std::string path = FilePath();
    // O_APPEND puts the write at the file's current end, and mode 0600 lets only the owner read a
    // newly created file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
    const ssize_t written = ::write(fd, line.data(), line.size());
    // Saved now because fsync and close may change errno. The check comes after both, so the
    // descriptor is closed before a throw.
    const int error = written < 0 ? errno : 0;
    ::fsync(fd);
    ::close(fd);
    if (written != static_cast<ssize_t>(line.size()))
        throw std::runtime_error(path + ": " + (error ? std::strerror(error) : "short write"));
}

void MyLog::LogEvent(const std::string& evtName, const std::string& evtParam,
                     const std::string& evtValue) {
    if (!isUseAnalytic) return;
    try {
        // The platform line leaves out evtName, which goes to the file alone. Ad events all pass
        // "ads" as that name and tell themselves apart by evtParam.
        engine::Log::Info("LogEvent => " + evtParam + " => " + evtValue);
        Append({{"type", "event"}, {"name", evtName}, {"param", evtParam}, {"value", evtValue}});
    } catch (const std::exception& e) {
        Report("GA LogEvent error => ", e);
    }
}

void MyLog::LogScreen(const std::string& screenName) {
    if (!isUseAnalytic) return;
    try {
        engine::Log::Info("log_screen => " + screenName);
        Append({{"type", "screen"}, {"name", screenName}});
    } catch (const std::exception& e) {
        Report("GA LogScreen error => ", e);
    }
}

// Ad failures arrive here from MyAds::Failed, with the failed operation as the title. A failure to
// write the entry is caught too, so logging an error does not raise another.
void MyLog::LogException(const std::string& title, const std::string& exception) {
    if (!isUseAnalytic) return;
    try {
        engine::Log::Error("LogException => " + title + " => " + exception);
        Append({{"type", "exception"}, {"name", title}, {"value", exception}});
    } catch (const std::exception& e) {
        Report("LogException with exception => ", e);
    }
}

void MyLog::StartSessionAnalytic() {
    if (!isUseAnalytic) return;
    try {
        engine::Log::Info("Enabling data collection.");
        // Marks in the file where a run begins, so entries after it can be told from those of
        // earlier runs.
        Append({{"type", "session"}, {"name", "start"}});
    } catch (const std::exception& e) {
        Report("StartSessionAnalytic error: ", e);
    }
}

// Drops the event when there is no SDK manager or it has no log, so callers need not check first.
void LogEvent(const std::string& evtName, const std::string& evtParam,
              const std::string& evtValue) {
    if (auto* sdk = MySdkManager::me)
        if (sdk->myLog) sdk->myLog->LogEvent(evtName, evtParam, evtValue);
}

void LogScreen(const std::string& screenName) {
    if (auto* sdk = MySdkManager::me)
        if (sdk->myLog) sdk->myLog->LogScreen(screenName);
}

}  // namespace Vorta
