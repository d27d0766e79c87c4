#pragma once
// The figures a benchmark's own summary prints. Every timing of a case is
// kept (each iteration of each repetition, --benchmark_repetitions=N), and
// the summary reads their median: it does not depend on which run came last,
// and one slow run on a shared machine does not move it.
#include <algorithm>
#include <map>
#include <vector>

template <typename Key = int>
class Figures {
public:
    void Add(const Key& key, double seconds) { samples_[key].push_back(seconds); }
    bool Has(const Key& key) const { return samples_.count(key) > 0; }
    // The median of the timings kept; 0 when none.
    double Median(const Key& key) const {
        const auto found = samples_.find(key);
        if (found == samples_.end() || found->second.empty()) return 0;
        std::vector<double> s = found->second;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    size_t Count(const Key& key) const {
        const auto found = samples_.find(key);
        return found == samples_.end() ? 0 : found->second.size();
    }

private:
    std::map<Key, std::vector<double>> samples_;
};
