// Sets of bubble numbers written as ranges and unions, for the tests of the kind tables.
#pragma once

#include <initializer_list>
#include <set>

namespace id_sets {

inline std::set<int> Range(int first, int last) {
    std::set<int> s;
    for (int i = first; i <= last; ++i) s.insert(i);
    return s;
}

inline std::set<int> Join(std::initializer_list<std::set<int>> parts) {
    std::set<int> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
}

}  // namespace id_sets
