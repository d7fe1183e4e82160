// What the pages from LINKENCODE to POLY say beyond their examples and the
// claims other files check, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

QList<TClaim> Prune5Claims() {
  return {
      // ---- LINKEXEC ----
      {"LINKEXEC", "further entries are handled the same way as the first",
       "LINKEXEC=\"LOG,§,,Name\",\"LOG,§,,got [Name]\"\nLINK\nName\nOrc\nElf\nENDLINK\n",
       ClaimLogsLines({QStringLiteral("Orc"), QStringLiteral("got Orc"), QStringLiteral("Elf"),
                       QStringLiteral("got Elf")})},
      // ---- LINKSORT ----
      {"LINKSORT", "a flag once set stays set for the rest of the run: a later line without D still sorts descending",
       "LINKSORT=Name,D\nLINK\nName\nbeta\nalpha\nENDLINK\nLOG=1-2,,First {§}: [Name]\n"
       "LINKSORT=Name\nLINK\nName\nbeta\nalpha\ngamma\nENDLINK\nLOG=1-3,,Then {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("First 1: beta"), QStringLiteral("Then 1: gamma"), QStringLiteral("Then 2: beta"),
                       QStringLiteral("Then 3: alpha")})},
  };
}

// The help pages' media beside every script as media/.
TClaimFiles Prune5Media() {
  TClaimFiles files;
  for (const char* name : {"cards.csv", "LINKCOLOR-cards.xlsx"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

}  // namespace

TEST(Prune5Claims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("prune5_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Prune5Claims());
  CheckClaims(claims, work + QStringLiteral("/one"), Prune5Media());
}
