#pragma once

#include <algorithm>
#include <cstdint>

// What a gauge shows, whatever draws it: Progress held within [MinValue, MaxValue], and the whole
// percentage of the range done.
class GaugeRange {
public:
    int MinValue() const { return min_; }
    void SetMinValue(int value) {
        min_ = value;
        max_ = std::max(max_, min_);
        progress_ = std::clamp(progress_, min_, max_);
    }
    int MaxValue() const { return max_; }
    void SetMaxValue(int value) {
        max_ = value;
        min_ = std::min(min_, max_);
        progress_ = std::clamp(progress_, min_, max_);
    }
    int Progress() const { return progress_; }
    void SetProgress(int value) { progress_ = std::clamp(value, min_, max_); }

    int PercentDone() const {
        if (max_ <= min_) // an empty range is all done: Progress can only stand at its end
            return 100;
        // 64 bits: the span of two ints times 100 does not fit in 32.
        const int64_t done = int64_t(progress_) - min_;
        return int(done * 100 / (int64_t(max_) - min_));
    }

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
};
