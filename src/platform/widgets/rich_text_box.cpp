/*
 * Reads a file as UTF-8 and, when the bytes are not valid UTF-8, as GB18030, or in the system's
 * local encoding if that decoder is not available.
 */
#include "platform/widgets/rich_text_box.h"

#include <QFile>
#include <QStringDecoder>

RichTextBox::RichTextBox(QWidget* parent) : TextBlockOf<QTextEdit>(parent) { setAcceptRichText(false); }

bool RichTextBox::SetFileName(const QString& path) {
    if (path.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // Contract templates may be UTF-8 or in the Chinese code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        QStringDecoder gbk("GB18030");
        text = gbk.isValid() ? gbk(bytes) : QString::fromLocal8Bit(bytes);
    }
    // Set after the file has opened, so a failed load keeps the former name.
    fileName_ = path;
    setPlainText(text);
    return true;
}
