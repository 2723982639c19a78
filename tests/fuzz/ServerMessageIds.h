// The ids of the server messages that the running client handles, by the manager that reads
// them. The server-message fuzz target draws its message ids from this one list (and now and then
// any id at all): whoever adds a handler to the router or to a manager it feeds adds the
// handler's ids here, under its manager, in the same change.
#pragma once

#include <cstdint>

inline constexpr uint16_t kServerMessageIds[] = {
    // the login screen and the server and channel selection
    1001, 1003, 1005, 1012, 1019, 1024, 1026, 2042, 2067, 2103,
    // the router itself: link check, play-time notice, partner challenge
    10000, 2101, 12024,
    // announcements: bulletin and marquee lines, banners, call cards
    2016, 2055, 2125, 2134,
    // item catalogue
    5001, 5011, 5013, 5015,
    // item expiry
    7001, 7018,
    // the item bag: the use answers, reward notices and the sale offer
    2127, 2138, 2142, 2163, 2170, 5007, 7003, 7009, 7016, 7020, 56012, 63503,
    // the item bag's use windows: radar, lucky bag, title, trade-in, cards, fruit lottery, vow
    2051, 2113, 4093, 4122, 6005, 13097, 22004,
    // pet-child (baby) data
    11501, 11513,
    // player manager (with the name list for 2032-2036) and the honour lookups
    2001, 2011, 2032, 2034, 2036, 2060, 2062, 2064, 11011, 12103, 12110, 13032, 13034, 13060, 13061, 17009, 56016,
    63004, 63006, 14001, 14004,
    // the profile dialog's pages: achievements, honour equip, zodiac answers, emblems, fragments, angel
    54121, 54123, 54125, 14003, 56007, 56009, 56011, 56014, 7598, 3503, 57010, 12203,
    // room object
    2005, 3001, 3003, 3004, 3006, 3007, 3009, 3010, 3014, 3022, 3026, 3032, 3037, 3049, 3050, 3052, 3056, 3059, 4001,
    4003, 4005, 4007, 4009, 4018, 7522, 14005, 58003, 58004,
    // love-house member data
    13006, 13007, 13021, 13023, 13024, 13042, 13053, 13070,
    // chat: lines, whispers, horns, tips, family and house chat, notices (2032 above), the horn price
    2013, 2018, 2019, 2046, 2049, 2053, 2151, 2154, 2160, 2161, 3012, 7530, 7584, 13067, 56005, 58001,
    // partner team
    1010, 12001, 12003, 12005, 12007, 12009, 12011, 12012, 12015, 12017, 12019, 12021, 12023, 12028,
    // friend notices, the security password guard, the family store, the prize cache, monster hunting
    2047, 2156, 7528, 7536, 7538, 7540, 7548, 7550, 7586, 7590, 2091, 2093, 2121, 3058, 12308, 12310, 12311,
    // the dance play (its other ids are read by the play's drivers): the start notice
    22002, 4028, 4015, 4107,
    // the dance play's notices during the song
    2097, 4020, 4022, 4024, 4026, 4030, 4032, 4034, 4036, 4045, 4047, 4049, 4051, 4053, 4055, 4071, 4072, 4075, 4109,
    4111, 12301, 12305, 22006, 58002,
    // the item mall's own notices
    4506, 4516,
    // the item mall's balances, discounts, worn outfit, answers, flash sale and social replies
    2087, 5022, 5024, 5026, 5027, 5029, 59003, 59005, 63443, 2058, 6505, 6507, 11013, 11019, 13001, 13002, 13006,
    // the item mall's purchase dialogs: purchase, flash-sale purchase, bill and gift answers
    5003, 5009, 5017, 59001, 59007,
    // the item mall's batch purchase answer (buy-all and shopping bag)
    5021,
    // the pet dialog: actions, evolution, cabinet, items, motions, renewal, quotes, sale and space
    7011, 11001, 11003, 11005, 11007, 11009, 11015, 11017, 11021, 11023, 11025, 11027,
    // the room's invitation refusal and the wings dialog (the hall's player list 2011 above)
    2119, 7022, 7024, 7026, 7028, 7030, 7032, 7034,
    // the hall's couple and close-friend dialogs (2032, 6507 and 14003 above) and the love tree
    6501, 6503, 6513, 6515, 6517, 16001, 16003, 16005, 16007, 16009, 16011, 16013, 16014,
    // the profile's promoter and student windows
    4501, 4503, 4509, 4511, 4513, 4519, 4521, 4523, 4525, 4527,
    // the servant game's detail of the shown player (its other answers are read by the game's views)
    63438,
    // the bangle workshop (opened from the room)
    15001, 15003, 15005, 15007, 15009, 15011, 15013, 15015, 15017, 15019, 15021, 15023, 15025, 15027, 15029, 15031,
    15039,
    // the web and ranking screen: the board pages, the own row, the board-0 total, its channel
    // re-entry and love-house answers (1005, 13001-13006 above), and the ranking reward
    55001, 55003, 55005, 55007, 55009, 55011, 55013, 55015, 55021, 55023, 55025, 13056, 55017, 55019,
    // the love house: residents, their outfit, pet and ornaments, the task board, the photo invitation
    13007, 13057, 13058, 13061, 13078, 13081, 13102, 13103, 13105, 13106, 14006, 19005,
    // the love cottage's task board: guide and task accept and submit answers; the roommate board
    13028, 13030, 13036, 13038, 13015, 13017, 13019,
    // the love house running: furniture, walks, replies, resident notices and pair motions
    2129, 2131, 2132, 13009, 13011, 13026, 13059, 13062, 13068, 13069, 13072, 13076, 13079, 13080, 13086, 13087, 13088,
    // the own house: the growth log, the friends' plants and the garden dialog's friend notice
    13093, 13095, 21015,
    // the own house's garden dialog
    21001, 21003, 21005, 21007, 21009, 21011, 21013, 21017, 21019, 21021, 21023,
    // the star agency: the star manager's wardrobe answers and the agency screen's replies
    63002, 63014, 63016, 63020, 63030, 63036, 63038, 63048, 63059, 63061,
    // its studies, research, productions, street, satisfaction, customers, friends and visits
    63022, 63026, 63028, 63034, 63044, 63046, 63050, 63053, 63055, 63057, 63063, 63065, 63067, 63071, 63073,
    63077, 63089, 63090, 63093,
    // agency daily grade dialog
    63075,
    // the agency's facility dialogs: production, the scout, the facility speed-up, research, rankings, studies
    63052, 63008, 63010, 63012, 63069, 63032, 63079, 63085, 63087, 63024, 63040, 63042,
    // the agency's star record: contract end and level-up
    63081, 63083,
    // the family centre: founding, joining, details, visits and the own family's administration
    7501, 7503, 7507, 7511, 7513, 7515, 7526, 7532, 7542, 7546, 7552, 7564, 7566, 7568, 7570,
    // the family room and its dialogs: clock, notice, check-in board, message board, badge exchange
    2105, 7534, 7594, 7554, 7556, 7572, 7576, 7578, 7580, 7582, 7602,
    // the family room's decoration, the family shop's purchase and mail, and the family vault
    7588, 7592, 7596, 7521, 7558, 7560, 7562,
    // the houses' social replies: a resident's status, the own pose and emote, a ring change's
    // result, a resident's guardian
    2141, 3035, 3041, 6511, 56017,
    // the love-house information dialog's house answer
    2081,
    // the house dialogs: the outfit split's answer and the music player's favourites and keys
    2144, 3020, 2070,
    // the houses' plant answers
    13040, 13044, 13045, 13047, 13049, 13051, 13062, 13063, 13065, 13083,
    // the love house's photo booth: answers and the partner's notices
    13108, 13109, 13111, 13112, 13114, 13115, 13117, 13118, 13120, 13121, 13126, 13127, 13129, 13130, 13132,
    13133,
    // the mail list and the rainbow task's opening, which the hall, the rooms and both houses read
    6001, 63301,
};
