#pragma once
// A periodic tick a page's clock counts on. The running application uses TimerTickSource (a
// QTimer); tests hand a page a source they step by hand, so no test waits on real time.
//
//   m_ticks = new TimerTickSource(this);
//   connect(m_ticks, &TickSource::tick, this, [this] { onTick(); });
//   m_ticks->start(1000); ... m_ticks->stop();
#include <QObject>

class QTimer;

namespace brackenloft {

class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // (Re)starts the ticks, one every periodMs from now.
    virtual void start(int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void tick();
};

class TimerTickSource : public TickSource {
    Q_OBJECT
public:
    explicit TimerTickSource(QObject* parent = nullptr);
    void start(int periodMs) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer* m_timer = nullptr;
};

} // namespace brackenloft
