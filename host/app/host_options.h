#pragma once

#include <QString>

// Command line of the host program.
struct HostOptions {
    QString database; // libpq connection string; empty = the embedded SQLite plant
    QString plantDir; // folder of the embedded SQLite plant
    QString user;     // log-in user of the host
    QString password; // its password (never written to the session rows)
    QString library;  // path of libpesagem.so
    int company = 1;
    int language = 1;
    bool modal = true;
    QString screenshot; // when set: save a picture of the open screen there and close it
    int screenshotDelayMs = 2500;
    bool help = false;
};

// Parses argv; throws std::invalid_argument with a message for bad options.
HostOptions parseHostOptions(int argc, char** argv);
const char* hostUsage();
