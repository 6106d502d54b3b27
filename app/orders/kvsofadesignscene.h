#pragma once

#include <QGraphicsScene>

/** Scene of the coming style designer; it holds nothing yet. */
class KVSofaDesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit KVSofaDesignScene(QObject* parent = nullptr);
};
