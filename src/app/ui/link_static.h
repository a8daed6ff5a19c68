#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// A static text that looks and acts like a link in a web page: underlined,
// in the link colour (the visited colour after it opened its address once,
// the highlight colour while the mouse is over it), a hand cursor, the
// address as tooltip, and a click opens the address in the browser.
class CLinkStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CLinkStatic(QWidget* parent = nullptr);
  CLinkStatic(const QString& text, QWidget* parent = nullptr);

  // Sets the address (and the text, when it has none yet), fits the
  // control to its text and updates the tooltip.
  void SetAddress(const QString& address);
  const QString& GetAddress() const { return m_address; }

  // Makes the control exactly as large as its text: as high as the text (or
  // centred on its old middle when the text is centred vertically) and as
  // wide, keeping the left edge, the right edge or the middle by the text's
  // alignment.
  void FitToText();

  QColor LinkColor() const { return m_linkColor; }
  QColor VisitedColor() const { return m_visitedColor; }
  QColor HoverColor() const { return m_hoverColor; }
  // The colour the text is drawn in now.
  QColor CurrentColor() const;
  bool IsVisited() const { return m_visited; }
  bool IsOverControl() const { return m_overControl; }

  // The message shown for a failed open: "Unable to open hyperlink:" and the
  // text for the result code.
  static QString ErrorMessage(int result);

 signals:
  void Opened();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Init();
  void Open();

  QString m_address;
  QColor m_linkColor{0, 0, 238};
  QColor m_visitedColor{85, 26, 139};
  QColor m_hoverColor;
  bool m_overControl = false;
  bool m_visited = false;
  bool m_pressed = false;
  bool m_underline = true;
  bool m_adjustToFit = true;
};
