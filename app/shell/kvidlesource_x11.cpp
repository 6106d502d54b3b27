// Kept apart from kvidlesource.cpp: the X11 headers define names (KeyPress, None, Bool) that
// collide with Qt's.
#include "kvidlesource.h"

#ifdef KV_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

std::unique_ptr<KVX11IdleSource> KVX11IdleSource::open(const QByteArray &displayName)
{
    Display *display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo *info = nullptr;
    // A null info stands for both a lacking extension and a failed allocation, and either way the
    // connection is closed again.
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        info = XScreenSaverAllocInfo();
    if (!info) {
        XCloseDisplay(display);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique; the new object takes over both
    // pointers.
    return std::unique_ptr<KVX11IdleSource>(new KVX11IdleSource(display, info));
}

KVX11IdleSource::~KVX11IdleSource()
{
    XFree(m_info);
    XCloseDisplay(static_cast<Display *>(m_display));
}

// Each query refills the one info block allocated in open(). On failure milliseconds is left
// untouched.
bool KVX11IdleSource::idleMilliseconds(qint64 &milliseconds)
{
    auto *display = static_cast<Display *>(m_display);
    auto *info = static_cast<XScreenSaverInfo *>(m_info);
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        return false;
    milliseconds = qint64(info->idle);
    return true;
}
#else
// In a build without the extension no object is ever created here, but the declared members still
// need definitions to link.
std::unique_ptr<KVX11IdleSource> KVX11IdleSource::open(const QByteArray &)
{
    return nullptr;
}

KVX11IdleSource::~KVX11IdleSource() = default;

bool KVX11IdleSource::idleMilliseconds(qint64 &)
{
    return false;
}
#endif

// The void pointers keep X11 types, and so the X11 headers, out of the class declaration.
KVX11IdleSource::KVX11IdleSource(void *display, void *info)
    : m_display(display)
    , m_info(info)
{
}
