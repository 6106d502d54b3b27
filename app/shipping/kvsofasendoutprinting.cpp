/*
 * printSendout ignores its arguments, prints nothing and always returns false.
 */
#include "kvsofasendoutprinting.h"

namespace KVSofaSendoutPrinting {
bool printSendout(int, QWidget *) { return false; }
} // namespace KVSofaSendoutPrinting
