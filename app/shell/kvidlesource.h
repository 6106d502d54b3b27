#pragma once

#include <QElapsedTimer>
#include <QObject>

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

    /** The source in use: the input filter of the application unless a test set another. */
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
