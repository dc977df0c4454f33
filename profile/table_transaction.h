#pragma once
// TableTransaction: a change of several records of one table that happens whole or not at
// all. The work database keeps its rows in each dataset's memory and writes every post
// through; the transaction marks the database (a savepoint) and, when it ends without
// commit() - an error on its way - rolls the file back to the mark and reads the table's
// open datasets again, so that memory and file agree on the records as they were.
//
//     TableTransaction change(table);
//     ... edit and post the records ...
//     change.commit();

#include "profile/dataset.h"

class TableTransaction {
  public:
    explicit TableTransaction(Dataset& table);
    ~TableTransaction();
    TableTransaction(const TableTransaction&) = delete;
    TableTransaction& operator=(const TableTransaction&) = delete;

    // The changes stand.
    void commit();

  private:
    Dataset& table_;
    bool open_ = false;
};
