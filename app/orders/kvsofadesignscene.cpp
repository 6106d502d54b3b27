/*
 * Passes the parent to QGraphicsScene and adds no items or behaviour of its own.
 */
#include "kvsofadesignscene.h"

KVSofaDesignScene::KVSofaDesignScene(QObject* parent)
    : QGraphicsScene(parent)
{
}
