/*
 * Draws a percentage bar and reports the same value to assistive technology. Each setter notes the
 * old percentage and progress, changes range_ and passes the old values to Changed, which repaints
 * or sends an accessibility event only where something differs. The accessible object reads from
 * the widget on each question and keeps no copy of the value.
 */
#include "app/qt/Gauge.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // Qt reaches the value methods through this cast. The result is a void pointer, so it must
    // already point at the value base, which lies at another address than the object's first base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(gauge()->PercentDone()) + '%';
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return gauge()->Progress(); }
    void setCurrentValue(const QVariant&) override {} // it shows progress; nobody sets it
    QVariant maximumValue() const override { return gauge()->MaxValue(); }
    QVariant minimumValue() const override { return gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    Gauge* gauge() const { return static_cast<Gauge*>(widget()); }
};

// Null leaves an object of another class to the other factories and to Qt's own.
QAccessibleInterface* GaugeAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("Gauge") && object && object->isWidgetType())
        return new GaugeAccessible(static_cast<Gauge*>(object));
    return nullptr;
}

} // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    // True because paintEvent covers the whole widget: the inside is filled and the outline takes
    // the one-pixel border left around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The initialiser of a static runs once, so a second gauge does not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(GaugeAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
}

void Gauge::SetMinValue(int value) {
    const int old = PercentDone(), oldProgress = Progress();
    range_.SetMinValue(value);
    Changed(old, oldProgress);
}

void Gauge::SetMaxValue(int value) {
    const int old = PercentDone(), oldProgress = Progress();
    range_.SetMaxValue(value);
    Changed(old, oldProgress);
}

void Gauge::SetProgress(int value) {
    const int old = PercentDone(), oldProgress = Progress();
    range_.SetProgress(value);
    Changed(old, oldProgress);
}

QSize Gauge::sizeHint() const {
    return {41, 130};
}

void Gauge::Changed(int oldPercent, int oldProgress) {
    if (PercentDone() != oldPercent)
        update();
    if (Progress() != oldProgress) { // heard only while assistive technology listens
        QAccessibleValueChangeEvent event(this, Progress());
        QAccessible::updateAccessibility(&event);
    }
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect();
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    // Rounds down: an inside height of 128 gives 64 rows at 50 percent and 42 at 33 percent.
    const int filled = inside.height() * PercentDone() / 100;
    painter.fillRect(inside, Qt::white);
    // QRect::bottom() is the last row itself, hence the 1: with inside rows 1 to 128 and 64
    // filled, the bar starts at row 65 and ends at 128.
    painter.fillRect(inside.left(), inside.bottom() + 1 - filled, inside.width(), filled,
                     QColor(0, 255, 255));
    painter.setPen(Qt::black);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.drawText(inside, Qt::AlignCenter, QString::number(PercentDone()) + '%');
}
