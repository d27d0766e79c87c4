#pragma once
// The pictures of the module navigator's five panels: where each stands, what
// it says, which right it needs and which window it opens by which key.
#include <QString>
#include <vector>

struct NavigatorPicture {
    int panel; // 1 sales, 2 accounting, 3 purchasing, 4 inventory, 5 HR
    const char16_t* name;
    const char16_t* caption;
    const char16_t* tooltip;
    const char16_t* rightsKey;
    const char16_t* menuKey;
    const char* window;
    int left, top; // twips within the panel
    bool flow;     // on the business flow across the middle (drawn with arrows)
};

const std::vector<NavigatorPicture>& NavigatorPictures();
// The picture pair a picture shows: its own name, but the audit picture shows the posting picture's.
QString NavigatorPictureKey(const NavigatorPicture& p);
// The titles of the five panels ("销售管理" ...), index 0 to 4.
QString NavigatorTitle(int page);
