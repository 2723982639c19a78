// The result screen's picture sets, one per layout folder ("Statis\Statistic\" and the others):
// seven-segment digits, the 21 grade frames ("Level.an"), row and panel backs, banners and marks.
// Paths are below the UI pack.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The picture-set folders of the result layouts.
const std::vector<std::string>& ResultPictureSets();
// Every file of every set: the pictures and each set's pid.dat, ani.dat and ann.dat.
std::vector<std::pair<std::string, std::string>> ResultPictureFiles();
