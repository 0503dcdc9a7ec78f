/*
 * Turns an icon name into a glyph of the embedded icon font and draws that glyph as a pixmap or a
 * scalable icon. A name is first normalised, then resolved through two look-up tables built at
 * first use, by way of aliases and style suffixes; an unknown name gets a fallback glyph and a
 * logged warning. The pixmap function and the icon engine both end in one renderer, which keeps
 * its results in the application-wide pixmap cache. Names and default colours are settled when an
 * icon is created, while size, pixel ratio and the disabled colour are settled at each drawing.
 */
#include "ui/Icons.h"

#include "ui/Theme.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>
#include <QSet>

#include <algorithm>

namespace brackenloft {

namespace {

// Holds plain pointers and integers so that the whole table can be constexpr; the QString versions
// used for look-ups are made from it in tables().
struct GlyphEntry
{
    // Must be spelled as normalisedName() would leave it, in lower case with single underscores,
    // or no look-up will reach the row.
    const char* name;
    // One UTF-16 unit, because iconGlyph() returns a single QChar; a codepoint above 0xffff would
    // not fit.
    char16_t codepoint;
};

// Maps a descriptive name to a glyph name in one step: resolveKey() does not follow an alias to
// another alias.
struct AliasEntry
{
    // Also in normalised form. A glyph of the same name would win over the alias, since glyphs are
    // looked up first.
    const char* alias;
    // Must name a row of kGlyphs; otherwise the alias resolves to nothing and the fallback glyph
    // is drawn.
    const char* name;
};

// Codepoints of the Material Icons font (fonts-material-design-icons-iconfont 6.7).
constexpr GlyphEntry kGlyphs[] = {
    {"access_time", 0xe192}, {"account_balance", 0xe84f}, {"account_balance_wallet", 0xe850},
    {"account_box", 0xe851}, {"account_circle", 0xe853}, {"account_tree", 0xe97a}, {"add", 0xe145},
    {"add_a_photo", 0xe439}, {"add_box", 0xe146}, {"add_card", 0xeb86}, {"add_chart", 0xe97b},
    {"add_circle", 0xe147}, {"add_circle_outline", 0xe148}, {"add_moderator", 0xe97d}, {"add_task", 0xf23a},
    {"admin_panel_settings", 0xef3d}, {"alarm", 0xe855}, {"analytics", 0xef3e}, {"apartment", 0xea40},
    {"app_registration", 0xef40}, {"apps", 0xe5c3}, {"arrow_back", 0xe5c4}, {"arrow_back_ios", 0xe5e0},
    {"arrow_downward", 0xe5db}, {"arrow_drop_down", 0xe5c5}, {"arrow_drop_up", 0xe5c7},
    {"arrow_forward", 0xe5c8}, {"arrow_forward_ios", 0xe5e1}, {"arrow_upward", 0xe5d8}, {"article", 0xef42},
    {"assessment", 0xe85c}, {"assignment", 0xe85d}, {"assignment_ind", 0xe85e}, {"assignment_late", 0xe85f},
    {"assignment_return", 0xe860}, {"assignment_turned_in", 0xe862}, {"attach_file", 0xe226},
    {"attach_money", 0xe227}, {"attachment", 0xe2bc}, {"auto_awesome", 0xe65f}, {"auto_fix_high", 0xe663},
    {"auto_graph", 0xe4fb}, {"auto_stories", 0xe666}, {"autorenew", 0xe863}, {"badge", 0xea67},
    {"ballot", 0xe172}, {"bar_chart", 0xe26b}, {"bed", 0xefdf}, {"bedroom_parent", 0xefe2}, {"block", 0xe14b},
    {"bloodtype", 0xefe4}, {"bolt", 0xea0b}, {"book", 0xe865}, {"bookmark", 0xe866}, {"bookmark_border", 0xe867},
    {"bookmarks", 0xe98b}, {"broken_image", 0xe3ad}, {"brush", 0xe3ae}, {"build", 0xe869}, {"business", 0xe0af},
    {"cached", 0xe86a}, {"cake", 0xe7e9}, {"calculate", 0xea5f}, {"calendar_month", 0xebcc},
    {"calendar_today", 0xe935}, {"call", 0xe0b0}, {"camera_alt", 0xe3b0}, {"campaign", 0xef49},
    {"cancel", 0xe5c9}, {"category", 0xe574}, {"celebration", 0xea65}, {"change_history", 0xe86b}, {"chat", 0xe0b7}, {"chat_bubble", 0xe0ca},
    {"chat_bubble_outline", 0xe0cb}, {"check", 0xe5ca}, {"check_box", 0xe834},
    {"check_box_outline_blank", 0xe835}, {"check_circle", 0xe86c}, {"check_circle_outline", 0xe92d},
    {"checklist", 0xe6b1}, {"chevron_left", 0xe5cb}, {"chevron_right", 0xe5cc}, {"child_care", 0xeb41},
    {"circle", 0xef4a}, {"class", 0xe86e}, {"clear", 0xe14c}, {"clear_all", 0xe0b8}, {"close", 0xe5cd},
    {"cloud", 0xe2bd}, {"cloud_done", 0xe2bf}, {"cloud_download", 0xe2c0}, {"cloud_off", 0xe2c1},
    {"cloud_upload", 0xe2c3}, {"code", 0xe86f}, {"comment", 0xe0b9}, {"computer", 0xe30a},
    {"construction", 0xea3c}, {"contact_page", 0xf22e}, {"contacts", 0xe0ba}, {"content_copy", 0xe14d},
    {"content_paste", 0xe14f}, {"corporate_fare", 0xf1d0}, {"credit_card", 0xe870}, {"dashboard", 0xe871},
    {"date_range", 0xe916}, {"delete", 0xe872}, {"delete_forever", 0xe92b}, {"delete_outline", 0xe92e},
    {"description", 0xe873}, {"directions_bus", 0xe530}, {"directions_car", 0xe531}, {"dns", 0xe875},
    {"domain", 0xe7ee}, {"done", 0xe876}, {"done_all", 0xe877}, {"download", 0xf090}, {"drafts", 0xe151},
    {"drag_handle", 0xe25d}, {"edit", 0xe3c9}, {"edit_calendar", 0xe742}, {"edit_note", 0xe745},
    {"email", 0xe0be}, {"emoji_events", 0xea23}, {"emoji_objects", 0xea24}, {"emoji_people", 0xea1d},
    {"error", 0xe000}, {"error_outline", 0xe001}, {"event", 0xe878}, {"event_available", 0xe614},
    {"event_busy", 0xe615}, {"event_note", 0xe616}, {"expand_less", 0xe5ce}, {"expand_more", 0xe5cf},
    {"face", 0xe87c}, {"fact_check", 0xf0c5}, {"family_restroom", 0xf1a2}, {"favorite", 0xe87d},
    {"favorite_border", 0xe87e}, {"feedback", 0xe87f}, {"file_download", 0xe2c4}, {"file_present", 0xea0e},
    {"file_upload", 0xe2c6}, {"filter_alt", 0xef4f}, {"filter_list", 0xe152}, {"fingerprint", 0xe90d},
    {"first_page", 0xe5dc}, {"flag", 0xe153}, {"flash_on", 0xe3e7}, {"folder", 0xe2c7}, {"folder_open", 0xe2c8},
    {"format_align_center", 0xe234}, {"format_align_justify", 0xe235},
    {"format_align_left", 0xe236}, {"format_align_right", 0xe237}, {"format_bold", 0xe238},
    {"format_clear", 0xe239}, {"format_indent_decrease", 0xe23d}, {"format_indent_increase", 0xe23e},
    {"format_italic", 0xe23f}, {"format_list_bulleted", 0xe241}, {"format_list_numbered", 0xe242},
    {"format_quote", 0xe244}, {"format_underlined", 0xe249}, {"forum", 0xe0bf}, {"fullscreen", 0xe5d0}, {"functions", 0xe24a}, {"gavel", 0xe90e}, {"grade", 0xe885},
    {"grading", 0xea4f}, {"grid_on", 0xe3ec}, {"grid_view", 0xe9b0}, {"group", 0xe7ef}, {"group_add", 0xe7f0}, {"groups", 0xf233},
    {"handshake", 0xebcb}, {"health_and_safety", 0xe1d5}, {"help", 0xe887}, {"help_outline", 0xe8fd},
    {"history", 0xe889}, {"home", 0xe88a}, {"horizontal_rule", 0xf108}, {"hotel", 0xe53a}, {"hourglass_empty", 0xe88b},
    {"hourglass_top", 0xea5b}, {"how_to_reg", 0xe174}, {"how_to_vote", 0xe175}, {"image", 0xe3f4},
    {"import_contacts", 0xe0e0}, {"info", 0xe88e}, {"info_outline", 0xe88f}, {"insert_chart", 0xe24b},
    {"insert_drive_file", 0xe24d}, {"insights", 0xf092}, {"inventory", 0xe179}, {"inventory_2", 0xe1a1},
    {"key", 0xe73c}, {"keyboard_arrow_down", 0xe313}, {"keyboard_arrow_left", 0xe314},
    {"keyboard_arrow_right", 0xe315}, {"keyboard_arrow_up", 0xe316}, {"label", 0xe892}, {"language", 0xe894},
    {"last_page", 0xe5dd}, {"layers", 0xe53b}, {"layers_clear", 0xe53c}, {"leaderboard", 0xf20c},
    {"library_add", 0xe02e}, {"library_books", 0xe02f}, {"lightbulb", 0xe0f0}, {"lightbulb_outline", 0xe90f},
    {"link", 0xe157}, {"link_off", 0xe16f}, {"list", 0xe896}, {"list_alt", 0xe0ee}, {"local_hospital", 0xe548},
    {"local_library", 0xe54b}, {"local_offer", 0xe54e}, {"local_print_shop", 0xe555}, {"location_on", 0xe0c8},
    {"lock", 0xe897}, {"lock_open", 0xe898}, {"lock_outline", 0xe899}, {"lock_reset", 0xeade}, {"login", 0xea77},
    {"logout", 0xe9ba}, {"mail", 0xe158}, {"mail_outline", 0xe0e1}, {"manage_accounts", 0xf02e},
    {"manage_search", 0xf02f}, {"mark_chat_unread", 0xf189}, {"mark_unread_chat_alt", 0xeb9d},
    {"medical_services", 0xf109}, {"medication", 0xf033}, {"menu", 0xe5d2}, {"menu_book", 0xea19},
    {"message", 0xe0c9}, {"mic", 0xe029}, {"money", 0xe57d}, {"money_off", 0xe25c}, {"monitor_heart", 0xeaa2},
    {"mood", 0xe7f2}, {"more_horiz", 0xe5d3}, {"more_vert", 0xe5d4}, {"navigate_before", 0xe408},
    {"navigate_next", 0xe409}, {"new_releases", 0xe031}, {"night_shelter", 0xf1f1}, {"note", 0xe06f},
    {"note_add", 0xe89c}, {"notes", 0xe26c}, {"notifications", 0xe7f4}, {"notifications_active", 0xe7f7},
    {"notifications_none", 0xe7f5}, {"open_in_new", 0xe89e}, {"palette", 0xe40a}, {"password", 0xf042},
    {"pause", 0xe034}, {"pause_circle", 0xe1a2}, {"payment", 0xe8a1}, {"payments", 0xef63}, {"pending", 0xef64},
    {"pending_actions", 0xf1bb}, {"people", 0xe7fb}, {"people_outline", 0xe7fc}, {"percent", 0xeb58},
    {"person", 0xe7fd}, {"person_add", 0xe7fe}, {"person_off", 0xe510}, {"person_outline", 0xe7ff},
    {"person_remove", 0xef66}, {"person_search", 0xf106}, {"phone", 0xe0cd}, {"photo_camera", 0xe412},
    {"picture_as_pdf", 0xe415},
    {"pie_chart", 0xe6c4}, {"play_arrow", 0xe037}, {"play_circle", 0xe1c4}, {"policy", 0xea17},
    {"preview", 0xf1c5}, {"print", 0xe8ad}, {"priority_high", 0xe645}, {"privacy_tip", 0xf0dc},
    {"psychology", 0xea4a}, {"public", 0xe80b}, {"quiz", 0xf04c}, {"radio_button_checked", 0xe837},
    {"radio_button_unchecked", 0xe836}, {"rate_review", 0xe560}, {"receipt", 0xe8b0}, {"receipt_long", 0xef6e},
    {"record_voice_over", 0xe91f}, {"redeem", 0xe8b1}, {"redo", 0xe15a}, {"refresh", 0xe5d5}, {"remove", 0xe15b},
    {"remove_circle", 0xe15c}, {"remove_circle_outline", 0xe15d}, {"remove_red_eye", 0xe417}, {"replay", 0xe042},
    {"report", 0xe160}, {"report_problem", 0xe8b2}, {"request_quote", 0xf1b6}, {"restart_alt", 0xf053},
    {"rocket_launch", 0xeb9b}, {"rule", 0xf1c2}, {"save", 0xe161}, {"savings", 0xe2eb}, {"schedule", 0xe8b5},
    {"school", 0xe80c}, {"science", 0xea4b}, {"search", 0xe8b6}, {"security", 0xe32a}, {"sell", 0xf05b},
    {"send", 0xe163}, {"settings", 0xe8b8}, {"share", 0xe80d}, {"shield", 0xe9e0}, {"shopping_bag", 0xf1cc},
    {"shopping_cart", 0xe8cc},
    {"show_chart", 0xe6e1}, {"sick", 0xf220}, {"smart_toy", 0xf06c}, {"sort", 0xe164},
    {"sports_esports", 0xea28}, {"sports_soccer", 0xea2f}, {"star", 0xe838}, {"star_border", 0xe83a},
    {"stars", 0xe8d0}, {"sticky_note_2", 0xf1fc}, {"storage", 0xe1db}, {"strikethrough_s", 0xe257}, {"store", 0xe8d1}, {"storefront", 0xea12},
    {"subject", 0xe8d2}, {"subscript", 0xf111}, {"summarize", 0xf071}, {"superscript", 0xf112}, {"supervised_user_circle", 0xe939},
    {"supervisor_account", 0xe8d3}, {"sync", 0xe627}, {"sync_problem", 0xe629}, {"system_update", 0xe62a},
    {"system_update_alt", 0xe8d7}, {"table_chart", 0xe265}, {"table_rows", 0xf101}, {"table_view", 0xf1be},
    {"task_alt", 0xe2e6}, {"text_fields", 0xe262}, {"text_snippet", 0xf1c6}, {"thumb_up", 0xe8dc}, {"timeline", 0xe922},
    {"timer", 0xe425}, {"timer_off", 0xe426}, {"tips_and_updates", 0xe79a}, {"today", 0xe8df}, {"topic", 0xf1c8},
    {"track_changes", 0xe8e1}, {"translate", 0xe8e2}, {"trending_down", 0xe8e3}, {"trending_up", 0xe8e5},
    {"tune", 0xe429}, {"undo", 0xe166}, {"unfold_more", 0xe5d7}, {"update", 0xe923}, {"upload", 0xf09b},
    {"upload_file", 0xe9fc}, {"verified", 0xef76}, {"verified_user", 0xe8e8}, {"video_call", 0xe070},
    {"videocam", 0xe04b}, {"view_list", 0xe8ef}, {"view_module", 0xe8f0}, {"visibility", 0xe8f4},
    {"visibility_off", 0xe8f5}, {"vpn_key", 0xe0da}, {"warning", 0xe002}, {"warning_amber", 0xf083},
    {"wc", 0xe63d}, {"wifi", 0xe63e}, {"wifi_off", 0xe648}, {"work", 0xe8f9}, {"work_outline", 0xe943},
    {"workspace_premium", 0xe7af},
};

// Descriptive names, normalised, and the Material icon each one stands for.
constexpr AliasEntry kAliases[] = {
    {"account", "account_circle"}, {"administrator_panel", "admin_panel_settings"}, {"ai", "auto_awesome"},
    {"analytics_chart", "analytics"}, {"assignment_clipboard", "assignment"}, {"avatar", "account_circle"},
    {"ballot_box", "how_to_vote"}, {"bank", "account_balance"}, {"bell", "notifications"}, {"bin", "delete"},
    {"broken_link", "link_off"}, {"bulb", "lightbulb"}, {"bus", "directions_bus"}, {"calculator", "calculate"},
    {"calendar", "calendar_today"}, {"chart", "bar_chart"}, {"chat_with_a_dot", "mark_unread_chat_alt"},
    {"check_list", "checklist"}, {"clipboard", "assignment"}, {"copy", "content_copy"}, {"cross", "close"},
    {"crossed_out_timer", "timer_off"}, {"crossed_out_wireless_signal", "wifi_off"}, {"document", "description"},
    {"empty_layers", "layers_clear"}, {"exam", "quiz"}, {"exclamation_mark_in_a_circle", "error_outline"},
    {"eye", "visibility"}, {"file", "insert_drive_file"}, {"forward_arrow", "arrow_forward"},
    {"game_controller", "sports_esports"}, {"gear", "settings"}, {"graduation_cap", "school"},
    {"grid", "grid_view"}, {"group_of_people", "groups"}, {"head_with_a_mind_symbol", "psychology"},
    {"heart", "favorite"}, {"hospital", "local_hospital"}, {"information", "info"}, {"library", "local_library"},
    {"light_bulb", "lightbulb"}, {"lightning", "bolt"}, {"line_chart", "show_chart"}, {"logo", "school"},
    {"long_receipt", "receipt_long"}, {"magic_wand", "auto_fix_high"}, {"medal", "workspace_premium"},
    {"megaphone", "campaign"}, {"messages", "chat_bubble"}, {"microphone", "mic"}, {"module", "view_module"},
    {"network", "wifi_off"}, {"next_page", "chevron_right"}, {"office_building", "business"},
    {"open_book", "menu_book"}, {"open_folder", "folder_open"}, {"parents", "family_restroom"},
    {"pdf", "picture_as_pdf"}, {"pdf_file", "picture_as_pdf"}, {"pencil", "edit"},
    {"person_with_gear", "manage_accounts"}, {"plus", "add"}, {"previous_page", "chevron_left"},
    {"print_shop", "local_print_shop"}, {"quiz_sheet", "quiz"}, {"review", "rate_review"},
    {"ringing_bell", "notifications_active"}, {"rising_trend_line", "trending_up"}, {"rocket", "rocket_launch"},
    {"server", "dns"}, {"server_rack", "dns"}, {"shop_front", "storefront"}, {"sparkle", "auto_awesome"},
    {"sparkles", "auto_awesome"}, {"speech_bubble", "chat_bubble"}, {"staff", "badge"},
    {"statistics", "insights"}, {"students", "school"}, {"text", "text_snippet"},
    {"thinking_head", "psychology"}, {"tick", "check"}, {"timeout", "timer_off"}, {"trash", "delete"},
    {"trend_up", "trending_up"}, {"trophy", "emoji_events"}, {"update_arrow", "system_update_alt"},
    {"user", "person"}, {"user_shield", "admin_panel_settings"}, {"users", "people"},
    {"wallet", "account_balance_wallet"}, {"wand", "auto_fix_high"},
};

// The same value as the help_outline row of kGlyphs, so the two have to change together.
constexpr char16_t kFallbackCodepoint = 0xe8fd;  // help_outline

// The constexpr arrays in hashed form, so that resolving a name takes a few hash look-ups instead
// of a scan over hundreds of rows.
struct IconTables
{
    // Normalised Material name to codepoint.
    QHash<QString, char16_t> glyphs;
    // Normalised descriptive name to a key of glyphs.
    QHash<QString, QString> aliases;
};

// Builds both tables at the first call and hands out the same instance afterwards. Initialising a
// function-local static is thread-safe, and the tables are const from then on, so readers need no
// lock.
const IconTables& tables()
{
    static const IconTables instance = [] {
        IconTables t;
        // Room for all the rows is taken at once, which spares the hash from growing and rehashing
        // while it is filled.
        t.glyphs.reserve(qsizetype(std::size(kGlyphs)));
        // insert() replaces the value of an existing key, so if a name were listed twice the later
        // row would win.
        for (const GlyphEntry& entry : kGlyphs)
            t.glyphs.insert(QString::fromLatin1(entry.name), entry.codepoint);
        t.aliases.reserve(qsizetype(std::size(kAliases)));
        for (const AliasEntry& entry : kAliases)
            t.aliases.insert(QString::fromLatin1(entry.alias), QString::fromLatin1(entry.name));
        return t;
    }();
    return instance;
}

// Gives the spelling that the tables use as keys. " Crossed-out  Timer " is trimmed and lowered to
// "crossed-out  timer", then becomes "crossed_out_timer". Trimming removes white space but not
// underscores or hyphens, so "-home" becomes "_home" and does not match "home". An empty name
// gives an empty key.
QString normalisedName(const QString& name)
{
    // Each run of spaces, underscores and hyphens becomes one underscore.
    const QString lower = name.trimmed().toLower();
    QString key;
    // The key is never longer than the lowered name, as a character adds at most one character to
    // it.
    key.reserve(lower.size());
    // True while the previous character was a separator; this is what folds a run such as " - "
    // into one underscore.
    bool inSeparator = false;
    for (const QChar c : lower) {
        const bool separator = c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!separator)
            key += c;
        else if (!inSeparator)
            key += QLatin1Char('_');
        // Updated after the character has been handled, so that the test above still sees the
        // state of the one before.
        inSeparator = separator;
    }
    return key;
}

// The Material icon name that a normalised key stands for; empty when there is none.
QString resolveKey(const QString& key)
{
    const IconTables& t = tables();
    // Exact glyph names come before any suffix is stripped, so "info_outline" stays itself and
    // does not go through "info".
    if (t.glyphs.contains(key))
        return key;
    // A matching alias ends the search either way: if its target is not in the glyph table the
    // result is empty, and no suffix is tried.
    if (const auto alias = t.aliases.constFind(key); alias != t.aliases.cend())
        return t.glyphs.contains(alias.value()) ? alias.value() : QString();

    // Gives the key without the suffix, or an empty string when it does not end in it. The strict
    // size test keeps a key that is nothing but the suffix from being stripped to an empty name.
    const auto stripSuffix = [&key](QLatin1String suffix) -> QString {
        if (key.size() > suffix.size() && key.endsWith(suffix))
            return key.left(key.size() - suffix.size());
        return {};
    };
    // The shortened key goes through the whole resolution again, so "heart_outline_rounded" is
    // handled as "heart_outline". The recursion ends because the key gets shorter at each step.
    for (QLatin1String suffix : {QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (const QString base = stripSuffix(suffix); !base.isEmpty())
            return resolveKey(base);
    }
    for (QLatin1String suffix : {QLatin1String("_outlined"), QLatin1String("_outline")}) {
        const QString stripped = stripSuffix(suffix);
        if (stripped.isEmpty())
            continue;
        // Resolving the base first lets aliases take a suffix too. "heart_outline" is stripped to
        // "heart", which stands for "favorite"; "favorite_outline" is not in the table but
        // "favorite_border" is, so that is returned. "pencil_outlined" leads to "edit", which has
        // neither form, so "edit" itself is returned.
        const QString base = resolveKey(stripped);
        if (base.isEmpty())
            return {};
        // The font names its outline glyphs in two ways, as in "person_outline" and "star_border",
        // so both endings are tried on the resolved base.
        for (QLatin1String outline : {QLatin1String("_outline"), QLatin1String("_border")}) {
            if (t.glyphs.contains(base + outline))
                return base + outline;
        }
        return base;  // the font has only the filled glyph
    }
    return {};
}

// The icon font at pixelSize, made from the embedded file's data: no font database look-up
// (a system copy of the font under the same family name is not taken instead) and no
// registration.
QRawFont iconRawFont(int pixelSize)
{
    // Kept for the life of the process: fonts must not be released after the application.
    static const QRawFont* const base = new QRawFont(documents::fontResourceData(theme::kMaterialIconsFontPath), 24);
    // QRawFont is implicitly shared: the copy is cheap, and setting its size detaches it, leaving
    // the shared base font unchanged for later calls.
    QRawFont font = *base;
    font.setPixelSize(pixelSize);
    return font;
}

// A default-constructed QColor is invalid, which is how callers ask for the scheme's colour. The
// scheme is read at the time of the call, so an icon keeps the colour it was created with if the
// scheme changes later.
QColor defaultIconColor(const QColor& color)
{
    return color.isValid() ? color : theme::scheme().onSurface;
}

// The cast gives null when there is no application object or it is not a GUI one, and the ratio is
// then 1. With several screens Qt reports the highest ratio among them.
qreal applicationPixelRatio()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->devicePixelRatio() : 1.0;
}

// The glyph drawn on a transparent square of `logicalSize` at `pixelRatio`; cached.
QPixmap renderGlyph(QChar glyph, const QColor& color, int logicalSize, qreal pixelRatio)
{
    // A size of zero or less gives a null pixmap and leaves the cache alone.
    if (logicalSize <= 0)
        return {};
    pixelRatio = std::max<qreal>(pixelRatio, 1.0);
    // The side in device pixels: 24 logical pixels at a ratio of 1.5 make 36.
    const int side = qRound(logicalSize * pixelRatio);
    // The key has to hold everything that changes the result. Side and ratio are both needed: 24
    // at ratio 2 and 48 at ratio 1 are each 48 pixels wide but are shown at different logical
    // sizes. The colour goes in with its alpha, so a greyed glyph does not share an entry with a
    // solid one.
    const QString cacheKey = QStringLiteral("brackenloft-icon/%1/%2/%3/%4")
                                 .arg(glyph.unicode(), 4, 16, QLatin1Char('0'))
                                 .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                                 .arg(side)
                                 .arg(pixelRatio);
    QPixmap pixmap;
    // The cache may drop entries when it is full, in which case the glyph is drawn again.
    // QPixmapCache is meant for the main thread, so rendering belongs there as well.
    if (QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;

    pixmap = QPixmap(side, side);
    // A new QPixmap has undefined contents; without this, leftovers in memory could show around
    // the glyph.
    pixmap.fill(Qt::transparent);
    // The font is sized in device pixels because the pixmap still has a ratio of 1 while it is
    // painted on.
    const QRawFont font = iconRawFont(side);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(glyph));
    // If the font yields no glyph index, the pixmap stays transparent and is cached like that.
    if (!glyphs.isEmpty()) {
        // The font's em square is the icon's frame: centre the em box, not the ink.
        const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions({QPointF(0, 0)});
        // The painter lives in this block so that it has finished with the pixmap before the ratio
        // is set and the pixmap is cached.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(color);
        // The position is that of the baseline, so the ascent is added to the top of the centred
        // box. With a side of 48, an advance of 48, an ascent of 47 and a descent of 5, x is 0 and
        // y is (48 - 52) / 2 + 47 = 45.
        painter.drawGlyphRun(QPointF((side - advance) / 2.0, (side - (font.ascent() + font.descent())) / 2.0 + font.ascent()),
            run);
    }
    // Set after painting: earlier, the painter would scale coordinates that are already in device
    // pixels. It makes a 48 pixel pixmap at ratio 2 count as 24 logical pixels.
    pixmap.setDevicePixelRatio(pixelRatio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

// Lets a QIcon draw its glyph afresh at the size and ratio of each request instead of scaling a
// stored bitmap. It keeps the glyph rather than looking the name up again, so painting causes no
// unknown-name warnings.
class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(QString name, QChar glyph, QColor color, int defaultSize)
        : m_name(std::move(name)), m_glyph(glyph), m_color(std::move(color)),
          m_defaultSize(std::max(defaultSize, 1))
    {
    }

    // Draws the glyph in the largest square that fits, centred in the rectangle. For a rectangle
    // 40 wide and 24 high at x = 10, the side is 24 and the square starts at 10 + (40 - 24) / 2 =
    // 18.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        // Taken from the device being painted on, not from the application, so the glyph matches
        // the screen the widget is on. A painter without a device counts as ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = renderGlyph(m_glyph, colorFor(mode), side, ratio);
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                           side, side);
        painter->drawPixmap(target, pixmap);
    }

    // Reports the square that the drawing methods will fill, so that a caller lays out around the
    // real extent of the glyph.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    // Renders at ratio 1, as this call carries no scale; scaledPixmap() is the variant that takes
    // one.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return renderGlyph(m_glyph, colorFor(mode), std::min(size.width(), size.height()), 1.0);
    }

    // The size is treated as logical pixels and multiplied by scale in renderGlyph(): 24 by 24 at
    // scale 2 gives a pixmap of 48 device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return renderGlyph(m_glyph, colorFor(mode), std::min(size.width(), size.height()), scale);
    }

    // The glyph can be drawn at any size, so the size given at creation is offered as the single
    // suggestion. It has no influence on the drawing methods.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(m_defaultSize, m_defaultSize)};
    }

    QString key() const override { return QStringLiteral("BrackenloftGlyphIconEngine"); }
    QString iconName() override { return m_name; }
    // There is a glyph to draw even for an unknown name, since iconGlyph() supplies the fallback.
    bool isNull() override { return false; }
    // All members are values, so the default copy is a complete and independent engine.
    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

private:
    // Disabled replaces the icon's own colour, even one the caller chose, and reads the scheme at
    // each drawing. Active and Selected look the same as Normal.
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode == QIcon::Disabled)
            return theme::withAlpha(theme::scheme().onSurface, 0.38);
        return m_color;
    }

    // The normalised name as requested, with an alias left as it is: "pencil" is kept, not "edit".
    QString m_name;
    QChar m_glyph;
    QColor m_color;
    // At least 1, clamped in the constructor.
    int m_defaultSize;
};

} // namespace

QChar iconGlyph(const QString& name)
{
    const QString key = normalisedName(name);
    const QString resolved = resolveKey(key);
    // resolveKey() returns only names found in the glyph table, so this look-up cannot miss.
    if (!resolved.isEmpty())
        return QChar(tables().glyphs.value(resolved));

    // Guards the set of names already reported. Known names return before this point and take no
    // lock.
    static QMutex mutex;
    static QSet<QString> warned;
    const QMutexLocker lock(&mutex);
    // Remembered by normalised key, so "Foo Bar" and "foo-bar" share one warning, while the
    // message shows the spelling that was met first.
    if (!warned.contains(key)) {
        warned.insert(key);
        qWarning().noquote() << QStringLiteral("Unknown icon name \"%1\"; drawing help_outline instead").arg(name);
    }
    return QChar(kFallbackCodepoint);
}

// Leaves the set of reported names untouched, so asking here does not silence the warning of a
// later iconGlyph() call.
bool hasIcon(const QString& name)
{
    return !resolveKey(normalisedName(name)).isEmpty();
}

// A glyph equal to this one does not prove that a name was unknown, because "help_outline"
// resolves to it too; hasIcon() tells the two apart.
QChar fallbackIconGlyph()
{
    return QChar(kFallbackCodepoint);
}

// Lists what the two tables hold. Forms that resolveKey() works out from a suffix, such as
// "heart_outline", are accepted but do not appear here.
QStringList iconNames()
{
    const IconTables& t = tables();
    QStringList names = t.glyphs.keys() + t.aliases.keys();
    // A hash gives its keys in no particular order; sorting makes the list stable between runs.
    names.sort();
    return names;
}

// For drawing the characters from iconGlyph() as ordinary text. It finds the font by family name
// through the font database, unlike iconRawFont(), which works from the embedded data.
QFont iconFont(int pixelSize)
{
    QFont font(theme::iconFontFamily());
    // QFont does not accept a pixel size of zero or less, so the smallest size used is 1.
    font.setPixelSize(std::max(pixelSize, 1));
    // Without NoFontMerging, Qt could fill in a missing character from some other font.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    return font;
}

// The pixel ratio is fixed at the time of the call, so a pixmap kept by the caller does not adapt
// to a screen with another ratio; an icon from icon() does.
QPixmap iconPixmap(const QString& name, const QColor& color, int size)
{
    return renderGlyph(iconGlyph(name), defaultIconColor(color), size, applicationPixelRatio());
}

// The QIcon takes ownership of the engine. The glyph is looked up here, so an unknown name is
// reported when the icon is created.
QIcon icon(const QString& name, const QColor& color, int size)
{
    return QIcon(new GlyphIconEngine(normalisedName(name), iconGlyph(name), defaultIconColor(color), size));
}

} // namespace brackenloft
