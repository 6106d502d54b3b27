/*
 * Starts Qt, then exits with the result of KVUpdate::run().
 */
#include "kvupdateprogram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt needs this object before any widget exists.
    QApplication app(argc, argv);
    return KVUpdate::run();
}
