#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

/**
 * How long the user has not touched the program. The main window asks it every second;
 * tests put a source of their own in its place.
 */
class KVIdleSource
{
public:
    virtual ~KVIdleSource() = default;
    /** Milliseconds since the last key, mouse, wheel or touch input; false when unknown. */
    virtual bool idleMilliseconds(qint64 &milliseconds) = 0;

    /** The source in use: on X11 the system's idle time (input to any program), elsewhere
     *  (Wayland, offscreen) the input filter of the application; a test may set another. */
    static KVIdleSource *current();
    /** Puts another source in place (not owned); null returns to the input filter. */
    static void setCurrent(KVIdleSource *source);
};

/** Watches the application's input events through an application-wide event filter. */
class KVInputIdleSource : public QObject, public KVIdleSource
{
    Q_OBJECT
public:
    explicit KVInputIdleSource(QObject *parent = nullptr);
    bool idleMilliseconds(qint64 &milliseconds) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_sinceInput;
};

/**
 * The X server's idle time through its MIT-SCREEN-SAVER extension: the time since the last key
 * or pointer input to any program of the display, so work in another program keeps davenko open.
 */
class KVX11IdleSource : public KVIdleSource
{
public:
    /** Connects to the display by name (empty: $DISPLAY); null when there is no such display,
     *  it lacks the extension, or the program was built without X11 support. */
    static std::unique_ptr<KVX11IdleSource> open(const QByteArray &displayName);
    ~KVX11IdleSource() override;
    bool idleMilliseconds(qint64 &milliseconds) override;

private:
    KVX11IdleSource(void *display, void *info);
    Q_DISABLE_COPY(KVX11IdleSource)

    void *m_display;
    void *m_info;
};
