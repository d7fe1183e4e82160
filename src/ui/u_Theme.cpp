/*
 * Switches the whole application between the desktop's look and the Fusion style with a light or
 * dark palette. ApplyTheme turns a number into a theme, compares it with the one remembered in a
 * static variable, and sets the style and then the palette when they differ. ThemePalette builds
 * its colours without touching the application.
 */
#include "ui/u_Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace {

TTheme& Applied() {
  // Starting at System means that a first ApplyTheme(0) returns early and leaves the desktop's
  // style untouched.
  static TTheme theme = TTheme::System;
  return theme;
}

QStyle* FusionStyle() {
  // The caller owns the new style: ThemePalette deletes it after reading its palette, while
  // QApplication::setStyle takes it over.
  return QStyleFactory::create(QStringLiteral("Fusion"));
}

}  // namespace

QPalette ThemePalette(bool dark) {
  if (!dark) {
    // Fusion's own palette is the light one.
    std::unique_ptr<QStyle> fusion(FusionStyle());
    return fusion ? fusion->standardPalette() : QPalette(Qt::white);
  }
  const QColor window(53, 53, 53);
  const QColor base(35, 35, 35);
  const QColor text(230, 230, 230);
  const QColor disabled(128, 128, 128);
  const QColor highlight(42, 130, 218);
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(255, 90, 90));
  // The factors are percentages of the window's brightness: 53 becomes about 79 with lighter(150)
  // and about 35 with darker(150).
  p.setColor(QPalette::Light, window.lighter(150));
  p.setColor(QPalette::Midlight, window.lighter(125));
  p.setColor(QPalette::Mid, window.darker(125));
  p.setColor(QPalette::Dark, window.darker(150));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Link, QColor(100, 170, 240));
  p.setColor(QPalette::LinkVisited, QColor(180, 140, 240));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  // setColor without a group writes all groups, so the disabled colours must come after the
  // general ones or be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  p.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
  return p;
}

TTheme AppliedTheme() {
  return Applied();
}

void ApplyTheme(int theme) {
  // The desktop's style, as the program started with it.
  static const QString systemStyle = QApplication::style()->name();
  // Numbers other than 1 and 2, such as 7, fall back to System.
  const TTheme wanted = theme == 1 ? TTheme::Light : theme == 2 ? TTheme::Dark : TTheme::System;
  if (wanted == Applied()) return;
  Applied() = wanted;
  if (wanted == TTheme::System) {
    QApplication::setStyle(QStyleFactory::create(systemStyle));
    // A palette that sets no colour resolves to the desktop's own.
    QApplication::setPalette(QPalette());
    return;
  }
  QApplication::setStyle(FusionStyle());
  QApplication::setPalette(ThemePalette(wanted == TTheme::Dark));
}
