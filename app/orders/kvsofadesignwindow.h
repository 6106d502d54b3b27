#pragma once

#include <QMainWindow>

/** A window kept for the coming style designer; the style manager creates and keeps it hidden. */
class KVSofaDesignWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit KVSofaDesignWindow(QWidget* parent = nullptr);
};
