// The platform log: information, warnings and errors with fixed texts. Tests capture what was
// logged to check that a failure was reported as the game says it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogMessage {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Below the terminal's threshold: read by tests and by a developer who turns it on.
    static void Debug(std::string_view text);
    // Debug, but only the first time `text` is asked for: a part of the game that is not built
    // yet says so once instead of on every call.
    static void DebugOnce(std::string_view text);
    // Forgets what DebugOnce has said, so a fresh world (or test) hears it again.
    static void ResetOnce();

    // Stops printing to the terminal (headless tools that print JSON on stdout keep logs on
    // stderr either way; tests silence them).
    static void SetQuiet(bool quiet);
};

// While alive, records every message logged on this thread, in order. Nest-safe.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogMessage>& Messages() const { return _messages; }
    bool Contains(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { _messages.clear(); }

  private:
    friend class Log;
    std::vector<LogMessage> _messages;
    LogCapture* _previous;
};

}  // namespace engine
