// The demo data set: a company with a manager (Alex) and an engineer (Sam), two projects and
// five drawings (PDF plans of several pages, a PNG plan and one drawing carried in a "data:"
// URL), some markups and a calibrated scale; and a second company with one user and one drawing, so
// access between companies can be tried. The passwords are published here on purpose: the data set
// exists for development and demos only.
#pragma once

#include <QString>
#include <vector>

#include "storage/StorageRecords.h"

namespace kestrin::devserver {

class ServerStorage;

struct DemoAccount {
    QString email;
    QString password;
    QString name;
    QString company;
    const char* role;
};

const std::vector<DemoAccount>& demoAccounts();

// Writes the blueprint files and the records into `storage`, in one transaction. Call it only
// on a database without users. Throws DatabaseError or std::runtime_error (a plan that cannot
// be drawn).
void seedDemo(ServerStorage& storage);

}  // namespace kestrin::devserver
