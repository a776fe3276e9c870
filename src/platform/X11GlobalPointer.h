/*
 * Declares a pointer watcher that is also a Qt native event filter, so nativeEventFilter() is
 * handed raw xcb events. Callers poll leftButtonPressed() and dragChangeCount() for the results.
 */
#pragma once

#include "platform/GlobalPointer.h"

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

namespace varnel {

// Global pointer watching with XInput2 raw events and XFixes; see GlobalPointer.
class X11GlobalPointer : public GlobalPointer, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11GlobalPointer(QObject *parent = nullptr);
    ~X11GlobalPointer() override;

    bool startWatching() override;
    void stopWatching() override;
    bool isWatching() const override { return m_watchers > 0; }
    bool leftButtonPressed() const override;
    quint64 dragChangeCount() const override { return m_dragCount; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void selectRawEvents(bool on);
    bool isOwnWindow(xcb_window_t window) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    // The X server assigns extension opcodes and event bases at run time, so both are kept per
    // instance.
    quint8 m_xinputOpcode = 0;
    quint8 m_xfixesEventBase = 0;
    xcb_atom_t m_xdndSelection = 0;
    bool m_hasXInput = false;
    // A count, not a flag: isWatching() holds while it is above zero.
    int m_watchers = 0;
    bool m_leftDown = false;
    quint64 m_dragCount = 0;
};

} // namespace varnel
