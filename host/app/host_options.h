#pragma once

#include <QString>

// Command line of the host program.
struct HostOptions {
    QString database;         // libpq connection string; empty = the embedded SQLite plant
    QString plantDir;         // folder of the embedded SQLite plant
    QString user;             // log-in user of the host
    QString password;         // its password (never written to the session rows); never from the command line
    bool askPassword = false; // --ask-password: the password is asked on the terminal (askPassword())
    QString library;          // path of libpesagem.so
    int company = 1;
    int language = 1;
    bool modal = true;
    QString screenshot; // when set: save a picture of the open screen there and close it
    int screenshotDelayMs = 2500;
    bool check = false; // --check: check the terminal (pesagem_check) instead of opening the list
    bool help = false;
};

// Parses argv; throws std::invalid_argument with a message for bad options, and for a password given
// on the command line (--password TEXT, or a password in --database), which every user of the machine
// can read in the process list.
HostOptions parseHostOptions(int argc, char** argv);
const char* hostUsage();

// The first line of the file `path` (line end removed); warns on stderr when others may read the
// file. Throws std::invalid_argument when it cannot be read.
QString passwordFromFile(const QString& path);
// Asks for the password on the terminal without echo (a plain line from stdin when it is no terminal).
QString askPassword();
