#pragma once

#include "store/recordlock.h"
#include "store/result.h"

#include <QVariantList>

#include <functional>
#include <memory>

namespace store {

// Runs the lock's statement (positional parameters) and gives its one value. The held lock keeps
// it to release the row, so it must fail harmlessly once its connection is gone.
using LockStatement =
    std::function<Result(const QString &sql, const QVariantList &params, QVariant &value)>;

// A session advisory lock on the row, as AdvisoryRecordLocks takes it, with the statement run
// by the caller: a backend runs it through its own calls, so that a broken connection is noticed
// (and connected again next time) as in any other call. Null with a message in *error when
// another holder has the row or the statement failed.
std::unique_ptr<RecordLock> tryAdvisoryLock(const QString &connectionName, const QString &table,
                                            const QString &key, const LockStatement &statement,
                                            QString *error);

} // namespace store
