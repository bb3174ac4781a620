// Set-up of the per-ply search records before the first search.
#include "search/stack.h"

// Walks all the ply records and gives each field, the embedded move picker's included, a defined
// empty value; moves are assigned singly because MoveNone is 1, so zero-filling the memory would
// not produce it.
void initSearchStack(SearchStack& stack) {
    for (PlyRecord& record : stack.ply) {
        record.staticEval = 0;
        record.currentMove = MoveNone;
        record.pvLength = 0;
        for (Move& m : record.pv) m = MoveNone;
        record.hashMove = MoveNone;
        record.mateKiller = MoveNone;
        record.killer1 = MoveNone;
        record.killer2 = MoveNone;
        MovePicker& picker = record.picker;
        resetPicker(picker);
        // Set after resetPicker, so these values stand whatever that call leaves in them.
        picker.checkers = 0;
        picker.orthoPinRays = 0;
        picker.diagPinRays = 0;
        picker.orthoDiscoveryRays = 0;
        picker.diagDiscoveryRays = 0;
        picker.hashMove = MoveNone;
        picker.mateKiller = MoveNone;
        for (Move& m : picker.killers) m = MoveNone;
        picker.current = MoveNone;
        picker.checkerCount = 0;
    }
}
