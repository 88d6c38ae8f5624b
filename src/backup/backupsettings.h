#pragma once

#include "store/database.h"
#include "store/result.h"

#include <QString>

namespace backup {

// How many copies the rotation keeps: the newest copy of each of the last `daily` days that
// have one, of the last `weekly` weeks and of the last `monthly` months.
struct KeepPolicy
{
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

// Section [Backup] of ConfigNorvak.ini.
struct BackupSettings
{
    QString destination; // the folder of the copies
    KeepPolicy keep;
    int warnAfterDays = 7; // closing offers a copy when the last one is older; 0: never
};

// The settings for the data at `location`; a missing key takes its default (the destination: a
// folder "copias" beside the SQLite data directory, or in the maker folder for a server), a
// wrong one fails with a message naming the section and key.
store::Result readBackupSettings(const store::DataLocation &location, BackupSettings &out);

// "7d 4s 12m": days (dias), weeks (semanas), months (meses), any order, each at most once, a
// part left out keeps none of it. Fails with the reason.
store::Result parseKeepPolicy(const QString &text, KeepPolicy &out);

} // namespace backup
