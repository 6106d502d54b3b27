#pragma once

class QWidget;

namespace KVSofaSendoutPrinting {
/** Lets the user choose the printer (the send-out printer and paper of the settings preselected),
 *  prints the delivery note when one was chosen, and stores the printer and paper back.
 *  True when the note was printed. */
bool printSendout(int sendoutId, QWidget *dialogParent);
} // namespace KVSofaSendoutPrinting
