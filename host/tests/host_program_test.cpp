/*
 * Checks the host program's connection-string cleaning and its command-line parsing, with no
 * database connection and no window. Cleaned strings are read back through libpq's own parser, so
 * the checks follow what libpq would understand and not the exact spelling. The option tests build
 * a fresh argument array for each call and expect std::invalid_argument for what is refused.
 */
#include "host/app/host_database.h"
#include "host/app/host_options.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

namespace {

// Gives an empty string both when the keyword has no value and when the text does not parse, since
// libpq then returns null and the loop is skipped. An emptiness check therefore means something
// only beside another keyword that reads back correctly.
QString parsedValue(const QString& conninfo, const char* keyword) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    QString value;
    // libpq ends the array with an entry whose keyword is null; options that were not given can
    // have a null value.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}

TEST(HostSessionRows, ServerNameNeverCarriesThePassword) {
    const QString safe =
        withoutSecrets(QStringLiteral("host=db.plant port=5433 dbname=plant user=op password=s3cr'et"));
    // Searches only for the part before the quote, so a leaked password is found even if its quote
    // was escaped.
    EXPECT_FALSE(safe.contains(QStringLiteral("s3cr"))) << safe.toStdString();
    EXPECT_EQ(parsedValue(safe, "host"), "db.plant");
    EXPECT_EQ(parsedValue(safe, "port"), "5433");
    EXPECT_EQ(parsedValue(safe, "dbname"), "plant");
    EXPECT_TRUE(parsedValue(safe, "password").isEmpty());

    const QString uri = withoutSecrets(QStringLiteral("postgresql://op:pw@localhost:5432/plant"));
    EXPECT_FALSE(uri.contains(QStringLiteral("pw")));
    EXPECT_EQ(parsedValue(uri, "dbname"), "plant");

    // The C++ literal holds two backslashes, which libpq's quoting rules reduce to one: the value
    // must still read a\b after cleaning.
    const QString quoted = withoutSecrets(QStringLiteral("dbname='my plant' application_name='a\\\\b'"));
    EXPECT_EQ(parsedValue(quoted, "dbname"), "my plant");
    EXPECT_EQ(parsedValue(quoted, "application_name"), "a\\b");

    // Text that cannot be parsed yields nothing at all, instead of being passed through.
    EXPECT_TRUE(withoutSecrets(QStringLiteral("host='unterminated")).isEmpty());
}

TEST(HostOptions, ParsesTheCommandLineAndRefusesBadOptions) {
    auto parse = [](const std::vector<const char*>& args) {
        std::vector<const char*> all{"pesagem_host"};
        all.insert(all.end(), args.begin(), args.end());
        // The array has no null pointer at its end, unlike main's argv, so the parser has to stop
        // at the count.
        return parseHostOptions(static_cast<int>(all.size()), const_cast<char**>(all.data()));
    };
    const HostOptions o =
        parse({"--database", "dbname=x", "--company", "2", "--language", "3", "--non-modal"});
    EXPECT_EQ(o.database, "dbname=x");
    EXPECT_EQ(o.company, 2);
    EXPECT_EQ(o.language, 3);
    EXPECT_FALSE(o.modal);
    EXPECT_TRUE(parse({}).modal);
    EXPECT_THROW(parse({"--company", "two"}), std::invalid_argument);
    EXPECT_THROW(parse({"--database"}), std::invalid_argument);
    EXPECT_THROW(parse({"--bogus"}), std::invalid_argument);
}

// A command line is visible to every user of the machine: no password is taken from it.
TEST(HostOptions, APasswordComesFromAFileOrTheEnvironmentNeverFromTheCommandLine) {
    auto parse = [](const std::vector<const char*>& args) {
        std::vector<const char*> all{"pesagem_host"};
        all.insert(all.end(), args.begin(), args.end());
        return parseHostOptions(static_cast<int>(all.size()), const_cast<char**>(all.data()));
    };
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--password", "s3cret"}, std::vector<const char*>{"--password=s3cret"},
          std::vector<const char*>{"--database", "host=db dbname=plant password=s3cret"},
          std::vector<const char*>{"--database", "postgresql://op:s3cret@db/plant"}}) {
        // Caught by hand because the message matters too: it must not repeat the password.
        try {
            parse(args);
            ADD_FAILURE() << "accepted " << args.back();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        }
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("password"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("from-file\r\nsecond line\n");
    }
    // Only the first line counts, without its carriage return.
    EXPECT_EQ(parse({"--password-file", qPrintable(file)}).password, QStringLiteral("from-file"));
    EXPECT_THROW(parse({"--password-file", qPrintable(dir.filePath(QStringLiteral("none")))}),
                 std::invalid_argument);
    EXPECT_TRUE(parse({"--ask-password"}).askPassword);
    EXPECT_NE(std::string(hostUsage()).find("--password-file"), std::string::npos);
    EXPECT_NE(std::string(hostUsage()).find("process list"), std::string::npos);
}

} // namespace
