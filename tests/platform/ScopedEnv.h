// Sets an environment variable for the length of a test and puts back what was there (or its
// absence) at the end, so a test that picks an SDL driver leaves the next test the environment
// it started with.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
  public:
    explicit ScopedEnv(std::string name) : _name(std::move(name)) {
        if (const char* value = std::getenv(_name.c_str())) _saved = value;
    }
    ~ScopedEnv() {
        if (_saved)
            setenv(_name.c_str(), _saved->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& value) { setenv(_name.c_str(), value.c_str(), 1); }

  private:
    std::string _name;
    std::optional<std::string> _saved;
};
