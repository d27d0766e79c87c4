#pragma once
// RichTextBox: a multi-line text box that can load a text file by name. It
// takes what the user puts in as typing, as every box of several lines does
// (TextBlockOf); it holds plain text only.
#include "platform/os/text_block.h"

#include <QTextEdit>

class RichTextBox : public TextBlockOf<QTextEdit> {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked) { setReadOnly(locked); }
    QString FileName() const { return fileName_; }
    // Loads the text of the file. An empty name changes nothing; a file that
    // cannot be read returns false and leaves the text as it was.
    bool SetFileName(const QString& path);

private:
    QString fileName_;
};
