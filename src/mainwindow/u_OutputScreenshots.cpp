/*
 * Builds each output window and dialog with made-up values and saves a picture of it through one
 * shared TScreenshotFolder, which also keeps the count of failures that is returned. Each group of
 * windows lives in its own block, so it is destroyed before the next is built. The canvas view
 * needs more than field values: a deck with a drawn sheet is prepared for it first.
 */
#include "mainwindow/u_OutputScreenshots.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "ui/u_ScreenshotFolder.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmSaveImg.h"
#include "ui/u_frmSaveImgMT.h"
#include "ui/u_frmScriptList.h"
#include "ui/u_frmSections.h"

int SaveOutputWindowScreenshots(const QString& folder) {
  TScreenshotFolder pictures(folder);
  auto shoot = [&](QWidget& w, const char* name) { pictures.Shoot(w, name); };
  {
    TfrmSections sections;
    sections.AddSection(QStringLiteral("Fronts"), false, false, 1);
    sections.AddSection(QStringLiteral("Backs"), false, false, 1);
    sections.AddSection(QStringLiteral("Rules card"), true, false, 1);
    sections.AddSection(QStringLiteral("Promo"), false, true, 3);
    // Indexes 0 and 2 leave a mix of checked and unchecked rows in the picture.
    sections.SetSectionChecked(0, true);
    sections.SetSectionChecked(2, true);
    sections.resize(300, 360);
    shoot(sections, "sections");
  }
  {
    TfrmRenderings render;
    render.AddRendering(QStringLiteral("HEROES (1, 12)"));
    render.AddRendering(QStringLiteral("VILLAINS (13, 20)"));
    // AddRendering's result goes straight to SelectRendering, so the entry added last is the
    // selected one.
    render.SelectRendering(render.AddRendering(QStringLiteral("PROMO (21, 30) 21-24,30")));
    render.resize(280, 260);
    shoot(render, "render_list");
  }
  {
    TfrmScriptList list;
    list.SetScripts({QStringLiteral("decks/heroes.voz"), QStringLiteral("decks/villains.voz"),
                     QStringLiteral("/home/user/games/tokens.voz")});
    list.List()->setCurrentRow(1);
    list.SetOutput(TListOutput::Pdf);
    shoot(list, "script_list");
  }
  {
    // Declared before the view, whose callback holds a reference to it, so the deck is destroyed
    // after the view.
    TDeck deck;
    auto drawn = std::make_shared<TDrawBitmaps>();
    TDrawBitmap& canvas = (*drawn)[kTargetCanvas];
    canvas.Image() = QImage(600, 400, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the sheet is filled before anything is painted
    // on it.
    canvas.Image().fill(Qt::white);
    {
      // The inner block ends the painter before the image is handed to the deck and shown.
      QPainter p(&canvas.Image());
      // Bars start every 95 pixels and are 80 wide: the last, at i = 5, spans 495 to 575 and stays
      // inside the 600-pixel sheet, with hue 250.
      for (int i = 0; i < 6; ++i) p.fillRect(20 + i * 95, 60, 80, 120, QColor::fromHsv(i * 50, 160, 220));
      p.setPen(Qt::black);
      p.drawText(20, 40, QStringLiteral("DISPLAY sheet on the canvas"));
    }
    deck.Drawn = drawn;
    deck.SetOversample(1);
    TfrmCanvas view([&deck] { return &deck; }, {});
    view.SetStretch(false);
    view.SetRealTime(true);
    view.resize(781, 514);
    view.ShowCanvas();
    shoot(view, "canvas_view");
  }
  {
    TfrmSaveImg images;
    images.SetPath(QStringLiteral("/home/user/decks/images"));
    shoot(images, "save_images");
    TfrmSaveGIF gif;
    gif.SetFileName(QStringLiteral("/home/user/decks/heroes.gif"));
    shoot(gif, "save_gif");
    TfrmSaveTIFF tiff;
    tiff.SetFileName(QStringLiteral("/home/user/decks/heroes.tif"));
    shoot(tiff, "save_tiff");
    TfrmSavePDF pdf;
    pdf.SetFileName(QStringLiteral("/home/user/decks/heroes.pdf"));
    pdf.SetAuthor(QStringLiteral("A. Designer"));
    pdf.SetLevel(2);
    pdf.SetGhostscript(QStringLiteral("/usr/bin/gs"));
    shoot(pdf, "save_pdf");
    TfrmSaveImgMT copies;
    copies.PathField()->setText(QStringLiteral("/home/user/decks/images"));
    shoot(copies, "save_images_mt");
    TfrmConvertPDF convert;
    convert.SetGhostscript(QStringLiteral("/usr/bin/gs"));
    convert.SetPdfFile(QStringLiteral("/home/user/decks/rules.pdf"));
    shoot(convert, "convert_pdf");
  }
  return pictures.Failed();
}
