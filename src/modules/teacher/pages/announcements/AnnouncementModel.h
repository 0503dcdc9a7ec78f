#pragma once
// One class announcement as the noticeboard lists it.
#include "core/Json.h"

#include <QString>

namespace brackenloft {

struct AnnouncementModel {
    qint64 id = 0;
    QString title;       // the rich-text string of the headline ("[]" when absent)
    QString titleText;   // its plain text
    QString content;     // the rich-text string of the body ("[]" when absent)
    QString contentText; // its plain text
    QString status;      // "1" active; anything else shows as hidden
    QString className;
    QString createdAt;

    bool isActive() const { return status == QStringLiteral("1"); }
    // createdAt up to its first blank.
    QString day() const;

    // Raises BadReply when "title", "announcement_content", "class_name" or "created_at" is
    // present but no text.
    static AnnouncementModel fromJson(const Json& record);
};

} // namespace brackenloft
