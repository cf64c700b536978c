#pragma once

// A vertical bar that fills from the bottom as Progress moves from MinValue to MaxValue, with the
// percentage done written across it. Assistive technology sees a progress bar with its value.

#include <QWidget>

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    void SetMinValue(int value);
    int MaxValue() const { return max_; }
    void SetMaxValue(int value);
    int Progress() const { return progress_; }
    // Clamped to [MinValue, MaxValue]. Repaints only when PercentDone() changes.
    void SetProgress(int value);
    // The whole percentage of the range done.
    int PercentDone() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Repaints when the percentage shown has changed, and tells assistive technology of a new
    // Progress.
    void Changed(int oldPercent, int oldProgress);

    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
};
