#pragma once
// The image names that the library's resources provide (no code reads the table; it lists
// what the resources hold and how each image is meant).

#include <QString>

enum TVelikostImage { vi16, vi48, vi16_26 };
enum TIconTyp { itApplication, itError, itInformation, itQuestion, itWarning };

struct TImageUlozeni {
    const char* Nazev; // the bitmap resource name
    int Index;
    TVelikostImage VelikostImage;
    bool LoadIconWin; // the system's standard icon stands for it
    TIconTyp IconTyp;
    bool Grayed;
};

inline constexpr int ImageUlozeniCount = 97;
extern const TImageUlozeni ImageUlozeni[ImageUlozeniCount];
