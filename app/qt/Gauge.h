#pragma once

// A vertical bar that fills from the bottom as Progress moves from MinValue to MaxValue, with the
// percentage done written across it. Assistive technology sees a progress bar with its value.

#include "core/GaugeRange.h"

#include <QWidget>

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    int MinValue() const { return range_.MinValue(); }
    void SetMinValue(int value);
    int MaxValue() const { return range_.MaxValue(); }
    void SetMaxValue(int value);
    int Progress() const { return range_.Progress(); }
    // Clamped to [MinValue, MaxValue]. Repaints only when PercentDone() changes.
    void SetProgress(int value);
    // The whole percentage of the range done.
    int PercentDone() const { return range_.PercentDone(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Repaints when the percentage shown has changed, and tells assistive technology of a new
    // Progress.
    void Changed(int oldPercent, int oldProgress);

    GaugeRange range_;
};
