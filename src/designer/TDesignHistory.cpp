/*
 * Keeps the undo and redo snapshot stacks: AddUndo is called before each change, and Undo and Redo
 * each push the current design onto the opposite stack before restoring the top of their own.
 * MarkSaved recomputes every stored step's unsaved flag against the design as saved.
 */
#include "TDesignHistory.h"

#include "UnitScreen730.h"

void TDesignHistory::AddUndo(const TScreen730& screen) {
    while (FUndo.size() >= size_t(Capacity))
        FUndo.pop_front();
    FRedo.clear();
    FUndo.push_back(TScreenSnapshot::Take(screen));
}

bool TDesignHistory::Move(std::deque<TScreenSnapshot>& from, std::deque<TScreenSnapshot>& to,
                          TScreen730& screen) {
    if (from.empty())
        return false;
    // The current design is taken before the restore, so the step just undone can be redone, and
    // the step just redone can be undone.
    to.push_back(TScreenSnapshot::Take(screen));
    from.back().RestoreTo(screen);
    from.pop_back();
    return true;
}

bool TDesignHistory::Undo(TScreen730& screen) {
    return Move(FUndo, FRedo, screen);
}

bool TDesignHistory::Redo(TScreen730& screen) {
    return Move(FRedo, FUndo, screen);
}

void TDesignHistory::Clear() {
    FRedo.clear();
    FUndo.clear();
}

void TDesignHistory::MarkSaved(const TScreen730& screen) {
    const TScreenSnapshot saved = TScreenSnapshot::Take(screen);
    for (std::deque<TScreenSnapshot>* list : {&FUndo, &FRedo})
        for (TScreenSnapshot& snapshot : *list)
            snapshot.MarkAgainst(saved);
}

qsizetype TDesignHistory::MemoryBytes() const {
    qsizetype total = 0;
    for (const TScreenSnapshot& snapshot : FUndo)
        total += snapshot.ByteSize() + qsizetype(sizeof(TScreenSnapshot));
    for (const TScreenSnapshot& snapshot : FRedo)
        total += snapshot.ByteSize() + qsizetype(sizeof(TScreenSnapshot));
    return total;
}
