// Linked into the test programs of a ThreadSanitizer build only. Qt itself is not
// instrumented, so the order its event queues and semaphores give between threads is
// invisible, and every object handed to another thread through a queued call would be
// reported as a race. These definitions take the place of the Qt entry points our code
// calls to hand work over; each tells ThreadSanitizer that what came before it happens
// before whatever the receiving thread does next, then calls Qt's own. Delivering an
// event is the receiving side. Races in our own code stay visible.
#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <dlfcn.h>

extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

namespace {

// One clock for every hand-over: a delivery is ordered after every hand-over before it,
// as Qt's per-thread event queue lock orders them.
char handoff;

template <typename Function> Function real(const char *name)
{
    static_assert(sizeof(Function) == sizeof(void *));
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol)
        qFatal("QtHandoffs: %s not found in Qt", name);
    Function function;
    memcpy(&function, &symbol, sizeof symbol);
    return function;
}

bool delivered(void **)
{
    __tsan_acquire(&handoff);
    return false;
}

const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback, delivered);

} // namespace

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto call = real<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType,
                                           void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&handoff);
    return call(object, slot, type, ret);
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int index, void **argv)
{
    static const auto call = real<void (*)(QObject *, const QMetaObject *, int, void **)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&handoff);
    call(sender, meta, index, argv);
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto call =
        real<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(&handoff);
    call(receiver, event, priority);
}

void QSemaphore::release(int n)
{
    static const auto call = real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    call(this, n);
}

void QSemaphore::acquire(int n)
{
    static const auto call = real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7acquireEi");
    call(this, n);
    __tsan_acquire(this);
}
