// The event log of the SDK layer: events, screens and exceptions go to the platform log and,
// while analytics is written to a file, as JSON lines to analytics.jsonl in the data folder.
// Nothing leaves the machine. A failure inside a log call is reported and never stops its caller.
#pragma once

#include <string>

#include "engine/SceneObject.h"

namespace Vorta {

class MyLog : public engine::Component {
  public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // Everything below does nothing while this is off.
    bool isUseAnalytic = true;
    // Also append each entry to analytics.jsonl (off with --no-analytics).
    bool isWriteAnalyticFile = true;

    void LogEvent(const std::string& evtName, const std::string& evtParam,
                  const std::string& evtValue);
    void LogScreen(const std::string& screenName);
    void LogException(const std::string& title, const std::string& exception);
    void StartSessionAnalytic();

    // The file the entries go to: the data folder's analytics.jsonl.
    static std::string FilePath();
    // One JSON object on one line, from text pairs, with every string escaped.
    static std::string JsonLine(
        std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

  private:
    void Append(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);
};

// The game's analytics, logged only while the SDK is up; each one does nothing otherwise.
void LogEvent(const std::string& evtName, const std::string& evtParam,
              const std::string& evtValue = "");
void LogScreen(const std::string& screenName);

}  // namespace Vorta
