// Files a deck keeps beside its script: backups of linked data, the fit
// cache, pass dumps, the working lines of program copies, store files and
// snapshots of linked data.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"

using plyvane::test::CommaLocaleScope;

namespace {

// Creates the parent folder first, so a path such as other/cards.csv works in an empty test
// folder. Earlier contents are truncated, and the file is closed when the helper returns, before
// the deck reads it. The assertion leaves only this helper: the calling test goes on after a
// failed open.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// An unreadable or missing file gives an empty array, just as an empty file does. Tests that must
// tell the two apart ask QFileInfo::exists as well.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using DeckFiles = decktest::DeckInFolder;

// ---- Backups of linked data files ----

TEST_F(DeckFiles, FilesSharingANameEachGetABackupOfTheirOwn) {
  // Same base name, other extension, other folder: three different files.
  const QStringList files = {Path("cards.csv"), Path("cards.xlsx"), Path("other/cards.csv")};
  // The contents include the file's own path, so a copy restored to the wrong one of the three
  // files would show up in the comparison.
  for (const QString& f : files) WriteBytes(f, "saved " + f.toUtf8());
  for (const QString& f : files) ASSERT_TRUE(deck->BackupFile(f)) << f.toStdString();

  // Stops the test here if a copy is lacking, because the loop below reads the entries 0 to 2.
  ASSERT_EQ(deck->BackupCopies.Count(), 3);
  QSet<QString> copies;
  // Copies are listed in the order of the BackupFile calls, which is why entry i can be compared
  // with files[i].
  for (int i = 0; i < 3; ++i) {
    copies.insert(deck->BackupCopies[i]);
    // The user can still tell which file a copy belongs to.
    EXPECT_TRUE(QFileInfo(deck->BackupCopies[i]).fileName().startsWith(QFileInfo(files[i]).fileName()));
    EXPECT_TRUE(deck->BackupCopies[i].endsWith(".bak"));
  }
  // The set folds equal names together. A size of 3 therefore proves that no copy overwrote
  // another, even though two of the sources are both called cards.csv.
  EXPECT_EQ(copies.size(), 3);

  for (const QString& f : files) WriteBytes(f, "edited");
  // Restoring also ends the backup: the copies are removed from disk and both lists are emptied,
  // so the sources can be backed up afresh later.
  deck->RestoreBackups();
  for (const QString& f : files) EXPECT_EQ(ReadBytes(f), "saved " + f.toUtf8()) << f.toStdString();
  for (const QString& copy : copies) EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(deck->BackupSources.Count(), 0);
  EXPECT_EQ(deck->BackupCopies.Count(), 0);
}

TEST_F(DeckFiles, ASecondBackupOfAFileKeepsTheStateOfTheLastSave) {
  const QString file = Path("cards.csv");
  WriteBytes(file, "as saved");
  ASSERT_TRUE(deck->BackupFile(file));
  WriteBytes(file, "first edit");
  // The editor is opened again on the same file.
  ASSERT_TRUE(deck->BackupFile(file));
  // The second BackupFile call succeeded but left the first copy in place. Had it copied again,
  // the copy would now hold "first edit" and the restore below would lose the saved state.
  WriteBytes(file, "second edit");
  EXPECT_EQ(deck->BackupSources.Count(), 1);
  deck->RestoreBackups();
  EXPECT_EQ(ReadBytes(file), "as saved");
}

TEST_F(DeckFiles, SavingMakesTheSavedStateTheNewBaseline) {
  const QString file = Path("cards.csv");
  WriteBytes(file, "old");
  deck->BackupFile(file);
  WriteBytes(file, "saved with the script");
  // The name is fetched before DeleteBackups, because the check that the copy is gone needs it
  // afterwards.
  const QString copy = deck->BackupCopies[0];
  deck->DeleteBackups();
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(ReadBytes(file), "saved with the script");
  // With the old copy deleted, this call takes a new one from the file as it stands now. The
  // restore therefore returns to "saved with the script" and not to "old".
  deck->BackupEditorFiles({file}, {});
  WriteBytes(file, "edited");
  deck->RestoreBackups();
  EXPECT_EQ(ReadBytes(file), "saved with the script");
}

TEST_F(DeckFiles, FailedCopiesAreNotRecordedAndAdoFilesNeedLinkAdo) {
  // A source that cannot be copied must stay out of the list, or a later restore would have an
  // entry with no copy behind it.
  EXPECT_FALSE(deck->BackupFile(Path("missing.csv")));
  EXPECT_EQ(deck->BackupSources.Count(), 0);

  WriteBytes(Path("a.csv"), "a");
  WriteBytes(Path("b.xlsx"), "b");
  // The first list is backed up regardless of the setting, the second only once SetLinkAdo(true)
  // was called. In the repeated call below a.csv is already recorded, so it is not listed twice
  // and b.xlsx follows it.
  deck->BackupEditorFiles({Path("a.csv")}, {Path("b.xlsx")});
  EXPECT_EQ(deck->BackupSources.ToQStringList(), QStringList{Path("a.csv")});
  deck->SetLinkAdo(true);
  deck->BackupEditorFiles({Path("a.csv")}, {Path("b.xlsx")});
  EXPECT_EQ(deck->BackupSources.ToQStringList(), (QStringList{Path("a.csv"), Path("b.xlsx")}));
  deck->DeleteBackups();
}

// ---- The fit cache ----

TEST_F(DeckFiles, FitCacheKeepsDecimalsUnderACommaLocale) {
  // The scope lasts to the end of the test and so covers both writing and reading. A number
  // formatted by the locale would come out as 12,5 and fail the byte comparison.
  CommaLocaleScope comma;
  deck->AddPrecomp("<b>Title</b>|300", 12.5, 0.25);
  deck->AddPrecomp("small", -3, 1e-5);
  ASSERT_TRUE(deck->SavePrecomp());
  const QString file = Path("deck.precomp");
  // A new file: its lines end with LF.
  EXPECT_EQ(ReadBytes(file), "<b>Title</b>|300\n12.5\n0.25\nsmall\n-3\n1E-5\n");

  // Emptied first, so that the two entries found afterwards can only come from the file.
  deck->ClearPrecomp();
  deck->LoadPrecomp();
  ASSERT_EQ(deck->PrecompCache.Count(), 2);
  // Keys are found without regard to case, and the entries keep the order in which they were
  // added, hence index 0.
  const int i = deck->PrecompIndex("<B>TITLE</B>|300");
  ASSERT_EQ(i, 0);
  EXPECT_EQ(deck->PrecompValue(i, 1), 12.5);
  EXPECT_EQ(deck->PrecompValue(i, 2), 0.25);
  EXPECT_EQ(deck->PrecompValue(i, 0), 12.5);  // any other `which` is the first value
  EXPECT_EQ(deck->PrecompValue(1, 2), 1e-5);
}

// An entry is a key line followed by two value lines. Seven lines thus make two entries, a and b,
// and the lone key c is dropped. Both CRLF and LF files are accepted.
TEST_F(DeckFiles, FitCacheFilesAreReadInGroupsOfThreeLines) {
  struct Case {
    const char* name;
    QByteArray file;
    QList<double> values;  // first and second value of each entry read
  } cases[] = {
      {"seven lines: the last is ignored", "a\r\n1\r\n2\r\nb\r\n3.5\r\n4\r\nc\r\n", {1, 2, 3.5, 4}},
      {"a value that is no number reads as 0", "a\nx\n2\n", {0, 2}},
      {"a comma written by an older version", "a\n12,5\n1\n", {12.5, 1}},
      {"too short for one entry", "a\n1\n", {}},
      {"an empty file", "", {}},
  };
  // The expected values lie flat, two to an entry: entry i has its first value at 2 * i and its
  // second at 2 * i + 1. Four values therefore stand for two entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deck->ClearPrecomp();
    // Loading replaces the cache instead of adding to it. This entry must vanish even when the
    // file is empty or too short, unlike the case of a missing file, which leaves the cache alone.
    deck->AddPrecomp("left over", 9, 9);
    WriteBytes(Path("deck.precomp"), c.file);
    deck->LoadPrecomp();
    ASSERT_EQ(deck->PrecompCache.Count(), c.values.size() / 2);
    for (int i = 0; i < deck->PrecompCache.Count(); ++i) {
      EXPECT_EQ(deck->PrecompValue(i, 1), c.values[2 * i]);
      EXPECT_EQ(deck->PrecompValue(i, 2), c.values[2 * i + 1]);
    }
  }
}

TEST_F(DeckFiles, FitCacheWritesOnlyWhatItCanReadBack) {
  const QString file = Path("deck.precomp");
  // An empty cache leaves the previous file alone.
  WriteBytes(file, "kept\n1\n2\n");
  // Having nothing to write counts as success, so the result is true although the file was not
  // touched.
  EXPECT_TRUE(deck->SavePrecomp());
  EXPECT_EQ(ReadBytes(file), "kept\n1\n2\n");

  // An existing key keeps its first values.
  deck->AddPrecomp("key", 1, 2);
  // KEY matches key without regard to case, so the values 5 and 6 are dropped and the count stays
  // at 1.
  deck->AddPrecomp("KEY", 5, 6);
  EXPECT_EQ(deck->PrecompCache.Count(), 1);
  EXPECT_EQ(deck->PrecompValue(0, 2), 2);

  // A key spanning lines would shift every later entry: it is not written.
  deck->AddPrecomp("two\nlines", 3, 4);
  // Written out, the key above would take four lines instead of three. The next group would then
  // start with "4" as its key and "after" as its first value.
  deck->AddPrecomp("after", 7, 8);
  ASSERT_TRUE(deck->SavePrecomp());
  deck->ClearPrecomp();
  deck->LoadPrecomp();
  // Three entries were in memory, but only key and after reach the file.
  ASSERT_EQ(deck->PrecompCache.Count(), 2);
  EXPECT_EQ(deck->PrecompValue(deck->PrecompIndex("after"), 1), 7);

  // Without a script file there is no fit cache file, and a missing file
  // leaves the cache as it is.
  auto unnamed = decktest::NewDeck();
  // With an empty file name, saving reports success without writing and loading returns without
  // clearing, so this entry survives both calls.
  unnamed->AddPrecomp("k", 1, 1);
  EXPECT_EQ(unnamed->PrecompFileName(), QString());
  EXPECT_TRUE(unnamed->SavePrecomp());
  unnamed->LoadPrecomp();
  EXPECT_EQ(unnamed->PrecompCache.Count(), 1);
}

// ---- Pass dumps and the working lines of program copies ----

TEST_F(DeckFiles, PassDumpsArePaddedToThreeDigitsAndNeedTheSetting) {
  deck->LoadLines("CARDS=3\nRECTANGLE=1,0,0,1,1,#000000");
  // The setting belongs to DMBase() and not to the deck. It is set explicitly before the first
  // dump and turned off again after the last, so that later tests don't write dumps.
  DMBase().SetSaveIntermediate(false);
  deck->DumpPass(4);
  EXPECT_FALSE(QFileInfo::exists(Path("004_deck.voz")));
  DMBase().SetSaveIntermediate(true);
  deck->DumpPass(4);
  deck->DumpPass(12);
  DMBase().SetSaveIntermediate(false);
  // Pass 4 becomes 004 and pass 12 becomes 012 in front of the script's name. The text was loaded
  // without a final line end, but the dump ends its last line with LF too.
  EXPECT_EQ(ReadBytes(Path("004_deck.voz")), "CARDS=3\nRECTANGLE=1,0,0,1,1,#000000\n");
  EXPECT_TRUE(QFileInfo::exists(Path("012_deck.voz")));
}

TEST_F(DeckFiles, ThreadScriptIsWrittenOnlyForSeveralThreads) {
  deck->LoadLines("CARDS=3");
  // A name left from an earlier run must not survive: with the thread count still at its default,
  // the call clears it rather than leaving it to point at old lines.
  deck->SetThreadScriptFile("stale");
  deck->WriteThreadScript();
  EXPECT_EQ(deck->ThreadScriptFile, QString());

  deck->SetThreadCount(3);
  deck->WriteThreadScript();
  EXPECT_EQ(deck->ThreadScriptFile, TempFileName("deck.voz"));
  EXPECT_EQ(ReadBytes(deck->ThreadScriptFile), "CARDS=3\n");
  // The fixture's folder is not where this file was asked for, so the test removes it itself.
  QFile::remove(deck->ThreadScriptFile);
}

// ---- Store files ----

std::unique_ptr<TDeck> DeckWithStore(const QString& storeFolder) {
  TDMDataSettings s;
  s.storageKind = TDMData::kMemoryStore;
  s.rebuild = false;  // open at once
  s.storeFolder = storeFolder;
  // The deck takes ownership of the data object; the tests reach it through Store() afterwards.
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), s));
  deck->SetSettingsReader([] { return TDeckSettings(); });
  return deck;
}

// One pixel off the centre has its own colour, so an image that was shifted, mirrored or replaced
// by a plain fill does not compare equal.
QImage Card(QRgb color) {
  QImage image(30, 40, QImage::Format_RGB32);
  image.fill(color);
  image.setPixel(3, 4, qRgb(1, 2, 3));
  return image;
}

// Card numbers start at 1 and the list at 0, so card 2 gets colors[1]. Each card is appended,
// opened for editing, given its image and then posted, in that order.
void StoreCards(TDMData& store, const QList<QRgb>& colors) {
  for (int n = 1; n <= colors.size(); ++n) {
    store.AppendCard(n);
    store.EditCard();
    store.SetCardImage(Card(colors[n - 1]));
    store.PostCard();
  }
}

TEST_F(DeckFiles, ZippedStoreLoadsBackAsTheDecksCards) {
  auto built = DeckWithStore(folder);
  built->SetWorkFolder(folder);
  StoreCards(*built->Store(), {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)});
  QString error;
  ASSERT_TRUE(built->SaveStore("cards.vur", true, &error)) << error.toStdString();
  // Nothing is assembled under a fixed name beside the script or in the
  // current folder.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"cards.vur"});
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("temp.zip")));

  auto loaded = DeckWithStore(folder);
  loaded->SetWorkFolder(folder);
  // A count other than 0 makes it visible that loading a store resets LinkedCount. The three
  // stored cards then appear in CardsCount and LinkedSize instead.
  loaded->SetLinkedCount(7);
  EXPECT_TRUE(loaded->StoreIsEmpty());
  ASSERT_TRUE(loaded->LoadStore("cards.vur", &error)) << error.toStdString();
  EXPECT_EQ(loaded->Script.CardsCount, 3);
  EXPECT_TRUE(loaded->Script.CardsGiven);
  EXPECT_EQ(loaded->Script.LinkedCount, 0);
  EXPECT_EQ(loaded->Script.LinkedSize, 3);
  EXPECT_TRUE(loaded->Script.StoreLoaded);
  EXPECT_FALSE(loaded->StoreIsEmpty());
  // CardImage() reads the card the store stands on, so the card must be located first. The
  // conversion matters because images of different formats do not compare equal.
  ASSERT_TRUE(loaded->Store()->LocateCard(2));
  EXPECT_EQ(loaded->Store()->CardImage().convertToFormat(QImage::Format_RGB32), Card(qRgb(0, 200, 0)));
}

TEST_F(DeckFiles, MissingOrDamagedStoreFilesLeaveTheDeckAsItWas) {
  auto d = DeckWithStore(folder);
  d->SetWorkFolder(folder);
  StoreCards(*d->Store(), {qRgb(1, 1, 1)});
  // A count of 5 beside a store of one card lets the checks below notice if either were replaced
  // by a load that failed.
  d->SetCardsCount(5);

  QString error;
  // A missing store file is no error: the call returns true and changes nothing. Only a file that
  // exists but cannot be read gives false and a message.
  EXPECT_TRUE(d->LoadStore("missing.vur", &error));
  // The first four bytes are the signature of a zip entry, so the damage shows only when the rest
  // is read.
  WriteBytes(Path("damaged.vur"), "PK\x03\x04 not really a zip");
  EXPECT_FALSE(d->LoadStore("damaged.vur", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(d->Script.CardsCount, 5);
  EXPECT_FALSE(d->Script.StoreLoaded);
  EXPECT_EQ(d->Store()->CardCount(), 1);

  // A failed save keeps the old store file.
  ASSERT_TRUE(d->SaveStore("kept.vur", true));
  const QByteArray before = ReadBytes(Path("kept.vur"));
  // Closing the store makes the next save fail. The bytes read before it must still be in the
  // file, so a save may not truncate the old file before it has succeeded.
  d->Store()->CloseStore();
  EXPECT_FALSE(d->SaveStore("kept.vur", true, &error));
  EXPECT_EQ(ReadBytes(Path("kept.vur")), before);
}

// ---- Snapshots of linked data ----

TEST_F(DeckFiles, DataVersionsKeepEachTextOnceWithItsTime) {
  bool added = false;
  EXPECT_EQ(deck->AddDataVersion("name,value\r\nA,1", &added), 0);
  EXPECT_TRUE(added);
  EXPECT_EQ(deck->AddDataVersion("name,value\r\nB,2", &added), 1);
  // Texts are compared without regard to case, so this one matches version 0 and its index is
  // returned. The stored text keeps the spelling it was first given.
  EXPECT_EQ(deck->AddDataVersion("NAME,VALUE\r\na,1", &added), 0);
  EXPECT_FALSE(added);
  EXPECT_EQ(deck->DataVersions.Count(), 2);
  EXPECT_EQ(deck->DataVersionText(1), "name,value\r\nB,2");
  // Named with the date and the time of day, so that versions of different days differ.
  EXPECT_TRUE(
      QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(deck->DataVersionTime(0)).hasMatch())
      << deck->DataVersionTime(0).toStdString();
  EXPECT_TRUE(deck->DataVersionTime(0).startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
  // Each time is followed by CRLF, the last included: two versions, two line ends.
  EXPECT_EQ(deck->DataVersionTimesText().count("\r\n"), 2);
  for (int outside : {-1, 2}) {
    EXPECT_EQ(deck->DataVersionText(outside), QString());
    EXPECT_EQ(deck->DataVersionTime(outside), QString());
  }
}

}  // namespace

// ---- Form fields of a PDF ----

namespace {

// A one-page PDF made of the given objects (numbered from 1), with a correct
// cross-reference table.
QByteArray MakePdf(const QList<QByteArray>& objects) {
  // Offsets are noted just before an object is appended, because the table needs the byte where it
  // begins. The header is 9 bytes long, so the first object is listed as 0000000009. That object
  // must be the catalog, since the trailer names 1 0 R as the root.
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    offsets.append(pdf.size());
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  // The count includes the free entry 0, so seven objects give "0 8". Table entries have a fixed
  // length of 20 bytes, hence the padding to ten digits and the space before the line end.
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace

TEST_F(DeckFiles, PdfFormFieldsBecomeModuleLines) {
  WriteBytes(Path("form.pdf"),
             MakePdf({
                 "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 7 0 R] /DA (/Helv 0 Tf 0 g) "
                 "/DR << /Font << /Helv 6 0 R >> >> >> >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R 7 0 R] >>",
                 // Drawn from right to left and bottom to top.
                 "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Title) /Rect [216 692 72 720] "
                 "/DA (/Helv 12 Tf 0 0 1 rg) /Q 1 /Ff 2 /MK << /BG [1 1 0] >> /P 3 0 R >>",
                 "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /Rect [72 600 86 614] "
                 "/DA (/Helv 12 Tf 0 0 1 rg) /MK << /BG [0 0 1] >> /P 3 0 R >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                 "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Note) /Rect [72 500 144 536] "
                 "/DA (/Helv 12 Tf 0 0 1 rg) /Q 2 /MK << /BG [0 0 1] >> /P 3 0 R >>",
             }));
  const QString named = deck->PdfFieldsToScript("form.pdf", "Field_", true);
  EXPECT_EQ(named,
            "Field_Title\r\n"
            "FONT=Helvetica,12,,#0000FF,#FFFF00\r\n"
            "MODULEPDF=\"[des]\",\"[sou]\",1,2.54,2.54,5.08,0.9878,\"Title\",CENTER,OFF,ON\r\n"
            "Field_Agree\r\n"
            // The field's colour is the font's: a white background.
            "FONT=Helvetica,12,,#0000FF,#FFFFFF\r\n"
            "MODULEPDF=\"[des]\",\"[sou]\",1,2.54,6.2794,0.4939,0.4939,\"Agree\",LEFT,OFF,OFF,CHECKBOX\r\n"
            "Field_Note\r\n"
            // Same font as before: no FONT line.
            "MODULEPDF=\"[des]\",\"[sou]\",1,2.54,9.0311,2.54,1.27,\"Note\",RIGHT,OFF,OFF\r\n");
  // With the last argument false, the place of the field name stays empty between its commas,
  // while the position and the switches are unchanged.
  EXPECT_TRUE(deck->PdfFieldsToScript("form.pdf", "", false)
                  .contains("MODULEPDF=\"[des]\",\"[sou]\",1,2.54,2.54,5.08,0.9878,,CENTER,OFF,ON\r\n"));

  // A damaged file and a missing one both yield an empty text, so a caller cannot tell them apart
  // by the result.
  WriteBytes(Path("broken.pdf"), "%PDF-1.4\nnothing here");
  EXPECT_EQ(deck->PdfFieldsToScript("broken.pdf", "", true), QString());
  EXPECT_EQ(deck->PdfFieldsToScript("missing.pdf", "", true), QString());
}
