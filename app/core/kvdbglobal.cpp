#include "kvdbglobal.h"

KVDBGlobal::KVDBGlobal(QObject *parent)
    : QObject(parent)
{
}

KVDBGlobal *KVDBGlobal::instance()
{
    static KVDBGlobal global;
    return &global;
}
