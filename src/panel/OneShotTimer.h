#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace varnel {

// A single-shot timer on the main thread that may fire up to `tolerance` late, so wake-ups
// can be gathered. Tests put a subclass driven by a hand-moved clock in its place.
//
// Qt lets a coarse timer slip by at most 5 % of its interval, so that is all of a larger
// tolerance it uses; a tolerance under 5 % asks for a precise timer.
class OneShotTimer : public QObject {
    Q_OBJECT
public:
    explicit OneShotTimer(QObject *parent = nullptr);

    // (Re)starts the timer.
    virtual void start(std::chrono::milliseconds interval, std::chrono::milliseconds tolerance);
    virtual void stop();
    virtual bool isActive() const;

    // What the last start asked for.
    std::chrono::milliseconds interval() const { return m_interval; }
    std::chrono::milliseconds tolerance() const { return m_tolerance; }

signals:
    void timeout();

protected:
    void remember(std::chrono::milliseconds interval, std::chrono::milliseconds tolerance);

private:
    QTimer m_timer;
    std::chrono::milliseconds m_interval{0};
    std::chrono::milliseconds m_tolerance{0};
};

} // namespace varnel
