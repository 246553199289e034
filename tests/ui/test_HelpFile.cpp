// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/HelpFile.h"

namespace saffrel {
namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(HelpFile, FoundBesideTheProgramThenUnderShare) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin/"));
    const QString data = root.filePath(QStringLiteral("elsewhere/saffrel"));
    QDir().mkpath(bin);

    EXPECT_EQ(FindHelpFile(bin, QStringLiteral("saffrel"), data), QString());

    Touch(data + QStringLiteral("/saffrel.html"));
    EXPECT_EQ(FindHelpFile(bin, QStringLiteral("saffrel"), data), data + QStringLiteral("/saffrel.html"));

    // An installed tree wins over the configured data folder: the prefix may have moved.
    const QString installed = root.filePath(QStringLiteral("share/saffrel/saffrel.html"));
    Touch(installed);
    EXPECT_EQ(FindHelpFile(bin, QStringLiteral("saffrel"), data), installed);

    // The build tree: the page beside the executable, named after it.
    Touch(bin + QStringLiteral("saffrel.html"));
    EXPECT_EQ(FindHelpFile(bin, QStringLiteral("saffrel"), data), bin + QStringLiteral("saffrel.html"));
    EXPECT_EQ(FindHelpFile(bin, QStringLiteral("renamed"), data), QString());
}

}  // namespace
}  // namespace saffrel
