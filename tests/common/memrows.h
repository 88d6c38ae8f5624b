/*
 * Builds small in-memory tables for tests. memRows declares the fields, opens the MemTable, then
 * appends and posts each row with its values set by position. brands wraps memRows with a fixed
 * list of brands.
 */
#pragma once

#include "store/query.h"

#include <QTest>

#include <memory>

namespace testing {

// An open in-memory dataset with the given fields and rows (values in field order).
inline std::unique_ptr<store::MemTable> memRows(const QList<store::FieldDef> &fields,
                                                const QList<QVariantList> &rows)
{
    auto table = std::make_unique<store::MemTable>();
    table->setFieldDefs(fields);
    // Any failed step returns nullptr, so callers get either a complete table or none. A row
    // shorter than the field list leaves its remaining fields unassigned.
    if (!table->open())
        return nullptr;
    for (const QVariantList &row : rows) {
        if (!table->append())
            return nullptr;
        for (int i = 0; i < row.size(); ++i) {
            if (!table->field(i).setValue(row.at(i)))
                return nullptr;
        }
        if (!table->post())
            return nullptr;
    }
    // Leaves the cursor on the first row so tests read from the start.
    table->first();
    return table;
}

// The brands list of the registry screens.
inline std::unique_ptr<store::MemTable> brands()
{
    return memRows({{QStringLiteral("Cod_Marca"), store::FieldType::SmallInt, 0, true, {}},
                    {QStringLiteral("Descricao"), store::FieldType::Text, 30, false, {}}},
                   {{1, QStringLiteral("Kidde")},
                    {2, QStringLiteral("Resil")},
                    {5, QStringLiteral("Extinbras")},
                    {7, QStringLiteral("Bucka")}});
}

} // namespace testing
