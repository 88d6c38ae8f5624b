#pragma once

#include "store/result.h"

#include <QString>

#include <functional>

namespace store {
class Table;
}

// The routines every screen uses around saving a row; they speak to the user through the
// prompt service.

// Puts the current row into editing, asking to retry while another user holds it.
bool EditaRegistro(store::Table &table);
// Posts the pending row and writes it through; on failure tells the user and keeps the row in
// its editing state.
bool GravaRegistro(store::Table &table);
// The same, with writes that stand or fall with the row (the history of what it gave up):
// they run first, in one transaction with the post. The user is told only after the
// transaction ended, so that no workstation waits on a message box.
bool GravaRegistro(store::Table &table, const std::function<store::Result()> &alongside);
// Makes the named index current, retrying and finally asking the user.
bool MudaIndice(store::Table &table, const QString &indexName);
