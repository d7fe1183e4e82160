/*
 * Exercises the card store and the byte format of its pictures. A picture is computed from a seed,
 * set on the current row, posted, and later located by card number and compared with a freshly
 * computed copy, so no reference files are needed. The CardStore tests run against both the disk
 * and the memory back end and cover moving, filtering, saving, loading and failures. The DiskStore
 * tests look at table names and files on disk, and the MemoryStore tests at the two storages that
 * move together.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>

#include "TestSupport.h"
#include "deck/u_CardImageCodec.h"
#include "deck/u_DMData.h"
#include "foundation/u_Random.h"

namespace {

// A picture whose every pixel matters: shapes over pseudo-random pixels, so a
// single wrong byte anywhere shows.
QImage TestImage(quint32 seed, QImage::Format format = QImage::Format_RGB32, int w = 61, int h = 43) {
  // Drawn in 32-bit form first because QPainter cannot paint on an indexed image; the wanted
  // format is made at the end.
  QImage img(w, h, QImage::Format_ARGB32);
  // The same seed gives the same pixels, which lets a test compute the expected picture again
  // instead of keeping it.
  TRandomGen rnd(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgba(rnd.Random(256), rnd.Random(256), rnd.Random(256), 128 + rnd.Random(128)));
  QPainter p(&img);
  // The fill leaves noise around it: at 61x43 it starts at 15,10 and is 30x21. The hue follows the
  // seed and wraps below 360, so seed 7 gives 329.
  p.fillRect(w / 4, h / 4, w / 2, h / 2, QColor::fromHsv(int(seed * 47 % 360), 200, 200));
  p.end();
  QImage out = img.convertToFormat(format);
  // Set on the converted copy, so that the resolution is also something the store has to bring
  // back.
  out.setDotsPerMeterX(11811);  // 300 dpi
  out.setDotsPerMeterY(11811);
  return out;
}

// Format, size, colours and resolution are checked one by one so a failure names the part that
// differs; QImage's own comparison does not look at the resolution. The assertion leaves only this
// helper, and the calling test goes on.
void ExpectSameImage(const QImage& got, const QImage& want) {
  ASSERT_FALSE(got.isNull());
  EXPECT_EQ(got.format(), want.format());
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(got.colorTable(), want.colorTable());
  EXPECT_EQ(got.dotsPerMeterX(), want.dotsPerMeterX());
  EXPECT_TRUE(got == want) << "pixels differ";
}

// A file that cannot be opened reads as empty, so a result of no bytes does not tell a missing
// file from an empty one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Card numbers of the visible rows, walked from First to the end.
QList<int> VisibleCards(TDMData& store) {
  // Moves the store's current row, so a caller that needs a certain card must locate it again
  // afterwards. On an empty store the end is reached at once and the list stays empty.
  QList<int> nums;
  store.First();
  while (!store.IsEof()) {
    nums.append(store.CurrentCardNumber());
    store.Next();
  }
  return nums;
}

// The build's way of filling a store: append, edit, picture, post.
void BuildCards(TDMData& store, const QList<int>& nums, QImage::Format format = QImage::Format_RGB32) {
  // The card number doubles as the seed, so card 2 can later be checked against TestImage(2). The
  // row has to exist before it is edited, and the picture is pending until the post.
  for (int n : nums) {
    ASSERT_TRUE(store.AppendCard(n));
    store.EditCard();
    store.SetCardImage(TestImage(quint32(n), format));
    ASSERT_TRUE(store.PostCard());
  }
}

}  // namespace

// ---- card image bytes -------------------------------------------------------

TEST(CardImageCodec, PicturesComeBackInTheirFormatPixelForPixel) {
  struct Case {
    QImage::Format format;
    // The odd widths leave padding in the rows: 61 pixels of 3 bytes fill 183 of 184 bytes, and 37
    // one-bit pixels fill 5 of 8. A codec that confuses row length with pixel length would fail
    // here.
    int w, h;
  } cases[] = {
      {QImage::Format_RGB32, 61, 43},    {QImage::Format_ARGB32, 61, 43},
      {QImage::Format_RGB888, 61, 43},    // rows padded to 4 bytes in the image, packed in the store
      {QImage::Format_Indexed8, 33, 20},  // with its colour table
      {QImage::Format_Mono, 37, 9},      {QImage::Format_RGB16, 13, 7},
      {QImage::Format_Grayscale8, 5, 3}, {QImage::Format_ARGB32_Premultiplied, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    const QImage img = TestImage(7, c.format, c.w, c.h);
    const QByteArray bytes = EncodeCardImage(img);
    EXPECT_TRUE(IsCardImageData(bytes));
    ExpectSameImage(DecodeCardImage(bytes), img);
  }
  // No picture becomes no bytes, and no bytes become no picture, so a row without a picture
  // survives the round trip.
  EXPECT_TRUE(EncodeCardImage(QImage()).isEmpty());
  EXPECT_TRUE(DecodeCardImage(QByteArray()).isNull());
}

TEST(CardImageCodec, DamagedBytesGiveNoPicture) {
  // An indexed picture is used so that the header has a real colour count to damage.
  const QByteArray good = EncodeCardImage(TestImage(3, QImage::Format_Indexed8));
  // Overwrites one 32-bit little-endian header number in a copy of the good bytes. The cases below
  // rely on width at 4, height at 8, format at 12, colour count at 24 and a size at 32.
  auto patched = [&](int offset, quint32 value) {
    QByteArray b = good;
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(b.data()) + offset);
    return b;
  };
  QByteArray flipped = good;
  // XOR with a nonzero value is sure to change the byte. The header stays intact, so the damage
  // has to be noticed in the pixel data itself.
  flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x5A);
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"short header", good.left(20)},
      {"wrong magic", QByteArray("XXXX") + good.mid(4)},
      {"zero width", patched(4, 0)},
      {"negative height", patched(8, 0xFFFFFFFFu)},
      {"huge width", patched(4, 0x7FFFFFFF)},
      {"unknown format", patched(12, 999)},
      {"too many colours", patched(24, 100000)},
      {"size mismatch", patched(32, 12345)},
      {"cut frame", good.left(good.size() - 10)},
      {"flipped byte in the pixels", flipped},
      {"trailing bytes", good + QByteArray(7, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage of any of these kinds must give a null image, not a partly filled one.
    EXPECT_TRUE(DecodeCardImage(c.bytes).isNull());
  }
}

// ---- both back ends ---------------------------------------------------------

class CardStore : public ::testing::TestWithParam<int> {
 protected:
  // With rebuild false a store is open right after construction, for either kind. True gives a
  // store that stays closed until it is opened or loaded; an empty optional leaves the choice to
  // the store.
  TDMDataSettings Settings(int kind, std::optional<bool> rebuild = false) const {
    TDMDataSettings s;
    s.storageKind = kind;
    s.rebuild = rebuild;
    s.storeFolder = folder_.path();
    return s;
  }
  // The deck number goes into the table name, so tests that hold several stores in this folder
  // give each its own number.
  std::unique_ptr<TDMData> MakeStore(int deck = 1, const QString& id = QString()) const {
    return std::make_unique<TDMData>(deck, id, Settings(GetParam()));
  }
  QString File(const QString& name) const { return QDir(folder_.path()).filePath(name); }

  // A fresh folder for each test. The stores are locals of the test body, so they are gone before
  // the folder is removed.
  QTemporaryDir folder_;
};

// Each CardStore test runs twice, once for each kind, with the kind's name at the end of the test
// name.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, CardStore,
                         ::testing::Values(int(TDMData::kDiskStore), int(TDMData::kMemoryStore)),
                         [](const auto& info) { return info.param == TDMData::kDiskStore ? "Disk" : "Memory"; });

TEST_P(CardStore, RowsAreReadBackByCardNumberPixelForPixel) {
  auto store = MakeStore();
  ASSERT_TRUE(store->IsOpen());
  EXPECT_TRUE(store->IsEmpty());
  EXPECT_TRUE(store->IsBof() && store->IsEof());

  // Card n takes entry n - 1, so card 3 is the indexed one. One store has to hold pictures of
  // different formats side by side.
  const QImage::Format formats[] = {QImage::Format_RGB32,  QImage::Format_RGB888, QImage::Format_Indexed8,
                                    QImage::Format_ARGB32, QImage::Format_RGB16,  QImage::Format_Mono};
  for (int n = 1; n <= 6; ++n) {
    ASSERT_TRUE(store->AppendCard(n));
    store->EditCard();
    store->SetCardImage(TestImage(quint32(n), formats[n - 1]));
    ASSERT_TRUE(store->PostCard());
  }
  EXPECT_EQ(store->CardCount(), 6);

  // A mixed order makes the store jump both ways, so a search that only runs forward from the
  // current row would fail.
  for (int n : {4, 1, 6, 2, 5, 3}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(store->LocateCard(n));
    EXPECT_EQ(store->CurrentCardNumber(), n);
    ExpectSameImage(store->CardImage(), TestImage(quint32(n), formats[n - 1]));
  }
  EXPECT_FALSE(store->LocateCard(7));
  EXPECT_EQ(store->CurrentCardNumber(), 3) << "a failed locate keeps the current row";

  EXPECT_EQ(VisibleCards(*store), QList<int>({1, 2, 3, 4, 5, 6}));
  store->First();
  EXPECT_TRUE(store->IsBof());
  EXPECT_TRUE(store->IsFirstRecord());
  store->Last();
  // The end flag is set while card 6 is still the current row, as the step back to card 5 shows. A
  // walk that tests for the end must therefore start with First, not after Last.
  EXPECT_TRUE(store->IsEof());
  EXPECT_TRUE(store->IsLastRecord());
  store->Prior();
  EXPECT_EQ(store->CurrentCardNumber(), 5);
  EXPECT_FALSE(store->IsEof());
}

TEST_P(CardStore, EditsReplaceOrClearThePictureAndMovingPostsThem) {
  auto store = MakeStore();
  BuildCards(*store, {1, 2});

  ASSERT_TRUE(store->LocateCard(1));
  store->EditCard();
  store->SetCardImage(TestImage(99));
  ExpectSameImage(store->CardImage(), TestImage(99));  // the pending picture shows before the post
  store->Next();                                       // moving posts it
  ASSERT_TRUE(store->LocateCard(1));
  ExpectSameImage(store->CardImage(), TestImage(99));

  store->EditCard();
  // Clearing is an edit like setting a picture: it is opened by EditCard and completed by the
  // post.
  store->ClearCardImage();
  store->PostCard();
  EXPECT_TRUE(store->CardImage().isNull());
  EXPECT_EQ(store->CardCount(), 2) << "a cleared picture keeps its row";

  EXPECT_TRUE(store->EmptyStore());
  EXPECT_TRUE(store->IsEmpty());
  // Zero stands for no current card.
  EXPECT_EQ(store->CurrentCardNumber(), 0);
  EXPECT_FALSE(store->LocateCard(2));
}

// A card number stored twice (a store file may hold it so): locating it
// finds its first row, with the filter on as well as off.
TEST_P(CardStore, ACardStoredTwiceIsLocatedAtItsFirstRow) {
  auto store = MakeStore();
  // The seeds 30 and 31 tell the two rows of card 3 apart, and card 5 lies between them so the
  // pair is not adjacent.
  for (const auto& [n, colour] : {std::pair{3, 30u}, {5, 50u}, {3, 31u}}) {
    ASSERT_TRUE(store->AppendCard(n));
    store->EditCard();
    store->SetCardImage(TestImage(colour));
    ASSERT_TRUE(store->PostCard());
  }
  ASSERT_TRUE(store->LocateCard(3));
  ExpectSameImage(store->CardImage(), TestImage(30));
  store->SetFilterRange(QStringLiteral("3"));
  store->SetFiltered(true);
  ASSERT_TRUE(store->LocateCard(3));
  ExpectSameImage(store->CardImage(), TestImage(30));
  EXPECT_FALSE(store->LocateCard(5)) << "a card the filter hides is not found";
  store->SetFiltered(false);
  ASSERT_TRUE(store->LocateCard(5));
  ExpectSameImage(store->CardImage(), TestImage(50));
}

TEST_P(CardStore, FilterShowsOnlyTheCardsOfTheRange) {
  struct Case {
    // A reversed range works like a forward one, blanks after a comma are ignored, "2#2" shows two
    // cards from 2 on, "-1" matches nothing, and an empty range hides nothing.
    const char* range;
    QList<int> shown;
  } cases[] = {
      {"2-3", {2, 3}}, {"4-2", {2, 3, 4}}, {"1, 5", {1, 5}}, {"2#2", {2, 3}}, {"-1", {}}, {"", {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto store = MakeStore();
    store->SetFilterRange(QString::fromLatin1(c.range));
    // The filter stays off while the rows are added; ApplyFilter then turns it on with the range
    // set above.
    store->SetFiltered(false);
    BuildCards(*store, {1, 2, 3, 4, 5});
    store->ApplyFilter();
    EXPECT_EQ(VisibleCards(*store), c.shown);
    // Counting, the empty test and locating all see just the rows the filter shows: for "2-3" the
    // count is 2 and card 1 is not found, though five rows are stored.
    EXPECT_EQ(store->CardCount(), c.shown.size());
    EXPECT_EQ(store->IsEmpty(), c.shown.isEmpty());
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(store->LocateCard(n), c.shown.contains(n)) << n;
    store->SetFiltered(false);
    EXPECT_EQ(store->CardCount(), 5);
  }
}

TEST_P(CardStore, BuildWithFilterKeepsRowsOutsideTheRangeWithoutPicture) {
  auto store = MakeStore();
  store->SetFilterRange(QStringLiteral("2-3"));
  store->SetFiltered(false);
  BuildCards(*store, {1, 2, 3, 4, 5});
  // Cards outside the range give up their picture but not their row, so switching the filter off
  // later still finds all five numbers.
  for (int n : {1, 4, 5}) {
    ASSERT_TRUE(store->LocateCard(n));
    store->EditCard();
    store->ClearCardImage();
    store->PostCard();
  }
  store->ApplyFilter();
  EXPECT_EQ(store->CardCount(), 2);
  store->SetFiltered(false);
  EXPECT_EQ(store->CardCount(), 5);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(store->LocateCard(n));
    EXPECT_EQ(store->CardImage().isNull(), n != 2 && n != 3) << n;
  }
}

TEST_P(CardStore, SavedStoreLoadsBackPixelForPixelIntoEitherKind) {
  auto store = MakeStore();
  // The numbers are out of order on purpose: the loaded store must list 3, 1, 2, 9, which shows
  // that the file keeps row order and does not sort.
  BuildCards(*store, {3, 1, 2}, QImage::Format_RGB888);
  // The append alone is enough for the row to be saved; neither an edit nor a post follows it.
  ASSERT_TRUE(store->AppendCard(9));  // a row without picture

  for (bool zipped : {false, true}) {
    const QString file = File(zipped ? QStringLiteral("zipped.vur") : QStringLiteral("plain.vur"));
    QString error;
    ASSERT_TRUE(store->SaveToFile(file, zipped, &error)) << error.toStdString();
    // Zip archives begin with the letters PK, so this tells whether the switch changed the file's
    // form.
    EXPECT_EQ(ReadAll(file).left(2) == "PK", zipped);

    // Both kinds read the same file, whichever kind wrote it.
    for (int kind : {int(TDMData::kDiskStore), int(TDMData::kMemoryStore)}) {
      SCOPED_TRACE(testing::Message() << "zipped " << zipped << " into kind " << kind);
      TDMData other(2, QString(), Settings(kind, true));  // a rebuild store: closed until loaded
      EXPECT_FALSE(other.IsOpen());
      ASSERT_TRUE(other.LoadFromFile(file, &error)) << error.toStdString();
      EXPECT_TRUE(other.IsOpen());
      EXPECT_EQ(VisibleCards(other), QList<int>({3, 1, 2, 9}));
      for (int n : {1, 2, 3}) {
        ASSERT_TRUE(other.LocateCard(n));
        ExpectSameImage(other.CardImage(), TestImage(quint32(n), QImage::Format_RGB888));
      }
      ASSERT_TRUE(other.LocateCard(9));
      EXPECT_TRUE(other.CardImage().isNull());
    }
  }
}

TEST_P(CardStore, DamagedStoreFilesAreRefusedAndTheRowsStay) {
  auto store = MakeStore();
  BuildCards(*store, {1, 2});
  const QString good = File(QStringLiteral("good.vur"));
  ASSERT_TRUE(store->SaveToFile(good));
  const QByteArray bytes = ReadAll(good);
  // This comes to 8 + 4 + 5 + 6 = 23, where the row count stands. The first row starts at 27 with
  // its card number, the picture's length is at 31 and its bytes begin at 35.
  const qsizetype rowsAt = 8 + 4 + (1 + 3 + 1) + (1 + 4 + 1);  // magic, field count, two fields

  auto patched = [&](qsizetype offset, quint32 value) {
    QByteArray b = bytes;
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(b.data()) + offset);
    return b;
  };
  auto zipWith = [&](const char* entry, const QByteArray& content) {
    const QString path = File(QStringLiteral("z.vur"));
    // ZIP_CREATE would open an existing archive and add to it, so the file of the previous case
    // has to go first.
    QFile::remove(path);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &code);
    // The last argument 0 leaves the buffer with the caller. libzip reads it no later than
    // zip_close, so content has to stay alive until then.
    zip_source_t* src = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
    zip_file_add(za, entry, src, 0);
    zip_close(za);
    return ReadAll(path);
  };
  QByteArray badCard = bytes;
  // Byte 23 + 4 + 8 + 1 = 36 is the second byte of the first picture. The store file around it
  // stays well formed, so the load has to check the pictures too.
  badCard[rowsAt + 4 + 8 + 1] = 'X';  // inside the first card's header magic
  struct Case {
    const char* what;
    // The two zip cases with an entry separate the causes: good bytes under a wrong entry name,
    // then the right name with bad bytes.
    QByteArray content;
  } cases[] = {
      {"empty file", QByteArray()},
      {"foreign file", QByteArray("num;card\n1;x\n")},
      {"cut in the header", bytes.left(10)},
      {"cut in a row", bytes.left(bytes.size() - 100)},
      {"data after the last row", bytes + "x"},
      {"row count beyond the file", patched(rowsAt, 0x7FFFFFFF)},
      {"card length beyond the file", patched(rowsAt + 8, 0xFFFFFFF0u)},
      {"damaged card header", badCard},
      {"zip without the store entry", zipWith("other.vur", bytes)},
      {"zip holding a foreign store entry", zipWith("store.vur", "garbage")},
      {"zip signature only", QByteArray("PK\x03\x04garbage", 11)},
  };
  const QString bad = File(QStringLiteral("bad.vur"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(bad, c.content);
    QString error;
    EXPECT_FALSE(store->LoadFromFile(bad, &error));
    EXPECT_FALSE(error.isEmpty());
    // A refused file must leave the old rows in place, so the content has to be checked before the
    // rows are replaced.
    EXPECT_EQ(VisibleCards(*store), QList<int>({1, 2}));
  }
  EXPECT_FALSE(store->LoadFromFile(File(QStringLiteral("missing.vur"))));
  // The undamaged file still loads after all the refusals, so the store stays usable and the
  // damage was the reason.
  ASSERT_TRUE(store->LoadFromFile(good));
  EXPECT_EQ(store->CardCount(), 2);
}

using plyvane::test::FileSizeLimit;

TEST_P(CardStore, FailedSaveKeepsTheOldFile) {
  for (bool zipped : {false, true}) {
    SCOPED_TRACE(zipped ? "zipped" : "plain");
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("deck.vur"));
    auto small = MakeStore(1);
    BuildCards(*small, {1});
    ASSERT_TRUE(small->SaveToFile(file, zipped));
    // The bytes of the first save are the yardstick: a failed save to the same path must leave
    // exactly these.
    const QByteArray before = ReadAll(file);

    // Pictures of noise do not compress: this store is far larger than the limit.
    auto large = MakeStore(2);
    // Each picture has 160 x 160 x 4 = 102,400 bytes of pixels, so six come to 614,400 against a
    // limit of 65,536.
    for (int n = 1; n <= 6; ++n) {
      ASSERT_TRUE(large->AppendCard(n));
      // No EditCard here: a row just appended takes a picture directly.
      large->SetCardImage(TestImage(quint32(n), QImage::Format_ARGB32, 160, 160));
      large->PostCard();
    }
    // Starts as true so that the check below passes only if the save itself reports failure.
    bool saved = true;
    QString error;
    {
      // The inner block confines the limit to this one save; the later save of the same store
      // needs the room again.
      FileSizeLimit limit(64 * 1024);
      saved = large->SaveToFile(file, zipped, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(file), before);
    // Hidden files are listed too, so a temporary file with a leading dot would also show.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("deck.vur")}))
        << "no temporary file is left behind";

    // The same store and path work once the limit is gone, so the failed save left nothing behind
    // that blocks a later one.
    ASSERT_TRUE(large->SaveToFile(file, zipped));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("deck.vur")}));
    auto back = MakeStore(3);
    ASSERT_TRUE(back->LoadFromFile(file));
    EXPECT_EQ(back->CardCount(), 6);
  }
}

TEST_P(CardStore, SavingIntoAMissingFolderFailsCleanly) {
  auto store = MakeStore();
  BuildCards(*store, {1});
  for (bool zipped : {false, true}) {
    QString error;
    // Missing folders are not created by a save; the plain and the zipped way must both fail and
    // give a reason.
    EXPECT_FALSE(store->SaveToFile(File(QStringLiteral("no/such/folder/deck.vur")), zipped, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST_P(CardStore, ClosedStoreAnswersAsEmpty) {
  auto store = MakeStore();
  BuildCards(*store, {1, 2});
  // From here on the store holds no table, and each question gets the answer of an empty store
  // instead of an error.
  store->CloseStore();
  EXPECT_FALSE(store->IsOpen());
  EXPECT_TRUE(store->IsEmpty());
  EXPECT_TRUE(store->IsBof() && store->IsEof());
  EXPECT_EQ(store->CardCount(), 0);
  EXPECT_EQ(store->CurrentCardNumber(), 0);
  // Callers that need a usable number get 1 where CurrentCardNumber gives 0.
  EXPECT_EQ(store->CardNumberOrOne(), 1);
  EXPECT_FALSE(store->LocateCard(1));
  EXPECT_FALSE(store->AppendCard(3));
  EXPECT_FALSE(store->SaveToFile(File(QStringLiteral("closed.vur"))));

  ASSERT_TRUE(store->OpenStore());
  EXPECT_TRUE(store->IsEmpty()) << "opening creates the table anew";
}

TEST_P(CardStore, ImageHashFollowsThePicture) {
  auto store = MakeStore();
  BuildCards(*store, {1, 2});
  ASSERT_TRUE(store->AppendCard(3));
  // The same seed as card 1, so equal hashes show that the hash depends on the picture and not on
  // the card number.
  store->SetCardImage(TestImage(1));
  store->PostCard();
  ASSERT_TRUE(store->AppendCard(4));

  auto hashOf = [&](int n) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
    // return the hash.
    EXPECT_TRUE(store->LocateCard(n));
    return store->CardImageHash();
  };
  EXPECT_EQ(hashOf(1), hashOf(3));
  EXPECT_NE(hashOf(1), hashOf(2));
  EXPECT_EQ(hashOf(4), 0xFFFFFFFFu) << "no picture";
}

// ---- the disk table -----------------------------------------------------------

class DiskStore : public ::testing::Test {
 protected:
  // Without an argument the optional is empty and the store uses the default for the disk kind,
  // which opens at once and keeps its file.
  TDMDataSettings Settings(std::optional<bool> rebuild = std::nullopt) const {
    TDMDataSettings s;
    s.storageKind = TDMData::kDiskStore;
    s.rebuild = rebuild;
    s.storeFolder = folder_.path();
    return s;
  }
  // Sorted by name, so the lists in the tests do not depend on the order of the file system.
  QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files, QDir::Name); }
  QTemporaryDir folder_;
};

TEST_F(DiskStore, TableNamesCarryTheDeckNumberAndInstanceId) {
  // The switch is matched in any case, the last one wins and the id comes back in upper case:
  // "/ID=a" followed by "/Id=b2" gives "B2". Without the slash, or with another letter before the
  // equals sign, nothing matches.
  EXPECT_EQ(TDMData::GetInstanceId({QStringLiteral("plyvane"), QStringLiteral("/id=7")}), QStringLiteral("7"));
  EXPECT_EQ(TDMData::GetInstanceId({QStringLiteral("/ID=a"), QStringLiteral("x.voz"), QStringLiteral("/Id=b2")}),
            QStringLiteral("B2"));
  EXPECT_EQ(TDMData::GetInstanceId({QStringLiteral("/IDX=1"), QStringLiteral("ID=3")}), QString());

  TDMData plain(3, QString(), Settings());
  TDMData copy(3, QStringLiteral("7"), Settings());
  EXPECT_EQ(plain.TableName(), QStringLiteral("ffDeck3"));
  EXPECT_EQ(copy.TableName(), QStringLiteral("ffDeck3_7"));
  // Same deck number but different ids, so two files exist side by side; the id follows an
  // underscore.
  EXPECT_EQ(Files(), QStringList({QStringLiteral("ffDeck3.db"), QStringLiteral("ffDeck3_7.db")}));

  // Each keeps its own cards.
  BuildCards(plain, {1, 2});
  BuildCards(copy, {5});
  EXPECT_EQ(VisibleCards(plain), QList<int>({1, 2}));
  EXPECT_EQ(VisibleCards(copy), QList<int>({5}));
}

TEST_F(DiskStore, InstanceIdCannotLeadOutOfTheStoreFolder) {
  TDMData store(1, QStringLiteral("../../X\"Y"), Settings());
  EXPECT_EQ(store.TableName(), QStringLiteral("ffDeck1_../../X\"Y"));
  ASSERT_TRUE(store.IsOpen());
  // The table name keeps the id as given, path signs included, so the file name has to be made
  // from it in a way that stays in the folder.
  EXPECT_EQ(QFileInfo(store.TableFileName()).absolutePath(), QFileInfo(folder_.path()).absoluteFilePath());
  BuildCards(store, {1});
  ASSERT_TRUE(store.LocateCard(1));
  ExpectSameImage(store.CardImage(), TestImage(1));
}

TEST_F(DiskStore, ASecondHolderOfTheSameTableUsesAFileOfItsOwn) {
  TDMData first(1, QString(), Settings());
  BuildCards(first, {1, 2, 3});
  QString ownFile;
  {
    // Same number, id and folder as the first store, which still holds the table. The second must
    // not share or empty that table, so its file name carries "_p" and the process id.
    TDMData second(1, QString(), Settings());
    ASSERT_TRUE(second.IsOpen());
    // Copied now because the store is gone when the file's absence is checked.
    ownFile = second.TableFileName();
    EXPECT_NE(ownFile, first.TableFileName());
    EXPECT_TRUE(ownFile.contains(QStringLiteral("_p%1").arg(QCoreApplication::applicationPid())));
    BuildCards(second, {7});
    EXPECT_EQ(VisibleCards(second), QList<int>({7}));
  }
  EXPECT_FALSE(QFile::exists(ownFile)) << "the private file goes with its store";
  EXPECT_EQ(VisibleCards(first), QList<int>({1, 2, 3}));
}

TEST_F(DiskStore, DamagedTableFileIsStartedAfresh) {
  // Written under the name that deck 1 will use, so the store meets a file that is no table and
  // has to replace it.
  WriteAll(QDir(folder_.path()).filePath(QStringLiteral("ffDeck1.db")), QByteArray(5000, 'x'));
  TDMData store(1, QString(), Settings());
  ASSERT_TRUE(store.IsOpen());
  BuildCards(store, {1});
  EXPECT_EQ(store.CardCount(), 1);
}

TEST_F(DiskStore, RebuildStoreIsMadeAnewForEachBuildAndLeavesNoFile) {
  {
    TDMData store(1, QString(), Settings(true));
    EXPECT_TRUE(store.Rebuild());
    EXPECT_FALSE(store.IsOpen()) << "a rebuild store waits for the first build";
    EXPECT_TRUE(Files().isEmpty());
    // The steps of one build: close, delete, open, fill. In the first round nothing is open and no
    // file exists, and both steps must accept that. In the second round a count of 2 rather than 4
    // shows that the old rows are gone.
    for (int build = 0; build < 2; ++build) {
      store.CloseStore();
      EXPECT_TRUE(store.DeleteTableFile());
      ASSERT_TRUE(store.OpenStore());
      BuildCards(store, {1, 2});
      EXPECT_EQ(store.CardCount(), 2);
    }
    EXPECT_GT(store.FreeDiskSpace(), 0);
  }
  // Checked after the inner block, since it is the store's destruction that removes the file.
  EXPECT_TRUE(Files().isEmpty());

  // The default for the disk kind keeps its (emptied) table file.
  { TDMData store(1, QString(), Settings()); }
  EXPECT_EQ(Files(), QStringList({QStringLiteral("ffDeck1.db")}));
}

// ---- the memory tables ----------------------------------------------------------

TEST(MemoryStore, TwoStoragesKeepTheirRowsAndMoveTogether) {
  // Default settings give a memory store of the rebuild kind with storage 1 chosen, so it has to
  // be opened before cards can be added.
  TDMData store(1, QString(), TDMDataSettings{});
  EXPECT_TRUE(store.Rebuild());
  EXPECT_EQ(store.StorageIndex(), 1);
  ASSERT_TRUE(store.OpenStore());
  BuildCards(store, {1, 2, 3});

  ASSERT_TRUE(store.SetStorageIndex(2));
  // Storage 2 has not been opened yet, and the open state shown is that of the chosen storage.
  EXPECT_FALSE(store.IsOpen());
  ASSERT_TRUE(store.OpenStore());
  BuildCards(store, {1, 2, 3, 4});
  EXPECT_EQ(store.CardCount(), 4);

  // Moving storage 2 moves storage 1 along.
  ASSERT_TRUE(store.LocateCard(2));
  store.Next();
  EXPECT_EQ(store.CurrentCardNumber(), 3);
  // Storage 1 needs no new open: its three rows are still there, and it stands on card 3 because
  // the steps in storage 2 moved it too.
  ASSERT_TRUE(store.SetStorageIndex(1));
  EXPECT_EQ(store.CardCount(), 3);
  EXPECT_EQ(store.CurrentCardNumber(), 3);
  ExpectSameImage(store.CardImage(), TestImage(3));

  // An index outside the two storages is refused and the choice stays as it was.
  EXPECT_FALSE(store.SetStorageIndex(3));
  EXPECT_EQ(store.StorageIndex(), 1);
}

TEST(MemoryStore, UnknownStorageKindLeavesTheStoreInert) {
  TDMDataSettings settings;
  // Neither the disk nor the memory kind, so there is no back end to pass calls to; each call
  // below must still return a plain answer.
  settings.storageKind = 5;
  TDMData store(1, QString(), settings);
  EXPECT_FALSE(store.OpenStore());
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(store.AppendCard(1));
  EXPECT_FALSE(store.LocateCard(1));
  EXPECT_TRUE(store.IsBof() && store.IsEof() && store.IsFirstRecord() && store.IsLastRecord() && store.IsEmpty());
  EXPECT_EQ(store.CardCount(), 0);
  EXPECT_EQ(store.CardNumberOrOne(), 1);
  // Zero here, unlike the 0xFFFFFFFF that an open store gives for a row without a picture.
  EXPECT_EQ(store.CardImageHash(), 0u);
  EXPECT_FALSE(store.LoadFromFile(QStringLiteral("/nonexistent.vur")));
}
