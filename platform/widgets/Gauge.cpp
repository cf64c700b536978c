/*
 * Keeps a range and a progress value, and paints them as a bar with its percentage. Each setter
 * notes the old percentage, restores min_ <= progress_ <= max_, and lets Changed decide whether to
 * repaint.
 */
#include "platform/widgets/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    // Qt then does not clear the background, so paintEvent must cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::SetMinValue(int value) {
    const int old = PercentDone();
    min_ = value;
    // The limit just set wins and pushes the other: a minimum of 150 on 0 to 100 gives 150 to 150.
    max_ = std::max(max_, min_);
    progress_ = std::clamp(progress_, min_, max_);
    Changed(old);
}

void Gauge::SetMaxValue(int value) {
    const int old = PercentDone();
    max_ = value;
    min_ = std::min(min_, max_);
    progress_ = std::clamp(progress_, min_, max_);
    Changed(old);
}

void Gauge::SetProgress(int value) {
    const int old = PercentDone();
    progress_ = std::clamp(value, min_, max_);
    Changed(old);
}

int Gauge::PercentDone() const {
    if (max_ <= min_) // an empty range is all done: Progress can only stand at its end
        return 100;
    // 64 bits: the span of two ints times 100 does not fit in 32.
    const int64_t done = int64_t(progress_) - min_;
    // Rounds down, so 199 of 200 is 99 and 100 appears only at the end.
    return int(done * 100 / (int64_t(max_) - min_));
}

QSize Gauge::sizeHint() const {
    return {41, 130};
}

void Gauge::Changed(int oldPercent) {
    if (PercentDone() != oldPercent)
        update();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect();
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    const int filled = inside.height() * PercentDone() / 100;
    painter.fillRect(inside, Qt::white);
    // QRect's bottom() is the last row inside, hence the + 1: at height 130 and 50 percent, 64
    // rows are filled, 65 to 128.
    painter.fillRect(inside.left(), inside.bottom() + 1 - filled, inside.width(), filled,
                     QColor(0, 255, 255));
    painter.setPen(Qt::black);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.drawText(inside, Qt::AlignCenter, QString::number(PercentDone()) + '%');
}
