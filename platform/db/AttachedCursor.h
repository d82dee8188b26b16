#pragma once
// What a database asks of the cursors on it, so that it knows them without
// knowing what a cursor is.
namespace db {

class AttachedCursor {
public:
    // End the open read (a write follows, or the event loop turned).
    virtual void finishRead() = 0;
    // Drop the prepared statements: the connection they belong to is gone.
    virtual void releaseStatements() = 0;
    // The transaction in which the cursor posted was committed or rolled back.
    virtual void transactionEnded(bool committed) = 0;

protected:
    ~AttachedCursor() = default;
};

}  // namespace db
