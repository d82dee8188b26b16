// The suitability questions of the sample bank: money, literacy, dates and
// times, and reading the district's A-Z street atlas.
// The questions are laid out as a table, one per line.
// clang-format off
#include "install/SampleBank.h"

namespace {

using Q = SampleBank::Question;

// Category A, money. Each row gives the category letter, the question, the correct answer and then
// three wrong answers that sit close to the right figure. The answers come from plain arithmetic
// on the figures in the question: £10.00 − £7.40 = £2.60, and the mileage fare is £3.20 + 5 ×
// £2.10 = £13.70. Nothing here works the sums out, so a row whose figures change needs its answer
// and its wrong answers worked again by hand. The two literals of the £17.50 row join into one
// question.
const Q Money[] = {
    {'A', "A fare is £7.40. The passenger pays with a £10 note. How much change do you give?",
     "£2.60", {"£3.60", "£2.40", "£3.40"}},
    {'A', "A fare is £13.85. The passenger pays with a £20 note. How much change do you give?",
     "£6.15", {"£7.15", "£6.25", "£6.85"}},
    {'A', "A passenger makes three journeys costing £4.60, £5.20 and £3.75. What do the three fares come to?",
     "£13.55", {"£12.55", "£13.45", "£14.55"}},
    {'A', "The meter shows £18.30 and the passenger adds a tip of £1.70. What does the passenger pay in all?",
     "£20.00", {"£19.00", "£20.70", "£19.70"}},
    {'A', "Four friends share a fare of £26.00 equally. How much does each of them pay?",
     "£6.50", {"£6.25", "£6.75", "£5.50"}},
    {'A', "A fare is £9.65. The passenger gives you a £10 note and a £5 note. How much change do you give?",
     "£5.35", {"£4.35", "£5.45", "£6.35"}},
    {'A', "A journey is charged at £3.20 to start and £2.10 for each mile. What is the fare for a 5 mile journey?",
     "£13.70", {"£10.50", "£13.20", "£14.70"}},
    {'A', "You buy fuel costing £48.37 and pay with three £20 notes. How much change should you receive?",
     "£11.63", {"£12.63", "£11.73", "£1.63"}},
    {'A', "How many 20p coins make £3.40?",
     "17", {"34", "15", "16"}},
    {'A', "The weekly rent of a licensed vehicle is £145. How much is the rent for 4 weeks?",
     "£580", {"£560", "£600", "£540"}},
    {'A', "A fare of £12.00 goes up by 10%. What is the new fare?",
     "£13.20", {"£12.10", "£13.00", "£14.20"}},
    {'A', "Two passengers share a fare of £36.50 equally. How much does each of them pay?",
     "£18.25", {"£18.50", "£17.25", "£18.75"}},
    {'A', "A fare is £3.95 and the passenger pays with a £10 note. Which of these is the correct change?",
     "A £5 note, a £1 coin and a 5p coin", {"A £5 note and a 5p coin", "A £5 note, a £1 coin and a 50p coin",
                                             "Three £2 coins and a 10p coin"}},
    {'A', "In one evening you take fares of £23.40, £15.80 and £31.15. How much have you taken?",
     "£70.35", {"£69.35", "£70.25", "£71.35"}},
    {'A', "The fare is £17.50. The passenger pays with a £20 note and tells you to keep £1 of the change. "
          "How much do you give back?",
     "£1.50", {"£2.50", "£1.00", "£0.50"}},
    {'A', "The night fare is one and a half times the day fare. The day fare for a journey is £8.40. What is the night fare?",
     "£12.60", {"£9.90", "£16.80", "£12.40"}},
};

// Category B, literacy. The spelling rows all share one question text and differ only in the words
// offered. In each of them the three misspellings differ from the correct word and from each
// other. The remaining rows test meaning, word choice and the apostrophe, such as "their" against
// "there" and "they're". Quotation marks inside a question are escaped as \" so they stay part of
// the string.
const Q Literacy[] = {
    {'B', "Which word is spelt correctly?", "Accommodation", {"Acommodation", "Accomodation", "Acomodation"}},
    {'B', "Which word is spelt correctly?", "Necessary", {"Neccessary", "Necesary", "Neccesary"}},
    {'B', "Which word is spelt correctly?", "Receipt", {"Reciept", "Receit", "Riceipt"}},
    {'B', "Which word is spelt correctly?", "Separate", {"Seperate", "Separete", "Seperete"}},
    {'B', "Which word is spelt correctly?", "Destination", {"Destinasion", "Destenation", "Desstination"}},
    {'B', "Which word is spelt correctly?", "Passenger", {"Pasenger", "Passanger", "Passinger"}},
    {'B', "Which word is spelt correctly?", "Business", {"Buisness", "Busness", "Bussiness"}},
    {'B', "Which word is spelt correctly?", "Environment", {"Enviroment", "Envirnment", "Enviromment"}},
    {'B', "What does the word \"punctual\" mean?", "On time", {"Polite", "Careful", "In a hurry"}},
    {'B', "In the sentence \"The fare was eight pounds\", what does \"fare\" mean?",
     "The price paid for a journey", {"A kind of ticket machine", "The distance travelled", "The time a journey takes"}},
    {'B', "Which word means the opposite of \"arrive\"?", "Depart", {"Reach", "Enter", "Approach"}},
    {'B', "Which word means the same as \"vacant\"?", "Empty", {"Busy", "Booked", "Broken"}},
    {'B', "Which word completes the sentence correctly? \"The passengers left ___ bags in the boot.\"",
     "their", {"there", "they're", "thier"}},
    {'B', "Which word completes the sentence correctly? \"Is this ___ suitcase?\"", "your", {"you're", "yore", "you"}},
    {'B', "What does the word \"reimburse\" mean?",
     "Pay back money that someone has spent", {"Charge extra", "Refuse a payment", "Book in advance"}},
    {'B', "Which sentence is written correctly?",
     "The driver's licence was checked.", {"The drivers licence's was checked.", "The driver's licence were checked.",
                                           "The driver's licence was check."}},
    {'B', "What does the word \"obstruct\" mean?", "Block", {"Overtake", "Signal", "Repair"}},
};

// Category C, dates and times. Several rows cross a boundary. The shift from 22:00 to 06:30 runs
// past midnight: 2 h + 6 h 30 min = 8 h 30 min. The flight landing at 23:40 plus 50 minutes gives
// 00:30, and "24:30" is offered as a wrong answer. April, May and June hold 30 + 31 + 30 = 91
// days. Moving Friday 3 May on by 10 days, one week and three days, lands on Monday 13 May.
const Q DatesAndTimes[] = {
    {'C', "A booking is for 14:45 and you must leave 35 minutes before it. At what time do you leave?",
     "14:10", {"14:20", "14:00", "15:20"}},
    {'C', "What is 7:30 pm in the 24-hour clock?", "19:30", {"17:30", "07:30", "21:30"}},
    {'C', "A journey starts at 09:50 and takes 1 hour 25 minutes. At what time does it end?",
     "11:15", {"11:25", "10:15", "11:05"}},
    {'C', "A shift runs from 22:00 until 06:30 the next morning. How long is the shift?",
     "8 hours 30 minutes", {"7 hours 30 minutes", "16 hours 30 minutes", "8 hours"}},
    {'C', "Which date is exactly three years after 15 March 2024?",
     "15 March 2027", {"15 March 2026", "15 March 2028", "15 June 2024"}},
    {'C', "How many days are there in April, May and June together?", "91", {"90", "92", "93"}},
    {'C', "A booking for Friday 3 May is moved 10 days later. When is it now?",
     "Monday 13 May", {"Sunday 13 May", "Monday 12 May", "Tuesday 13 May"}},
    {'C', "A flight lands at 23:40 and the passenger reaches your car 50 minutes later. At what time is that?",
     "00:30", {"00:20", "01:30", "24:30"}},
    {'C', "How many minutes are there in 2 and three-quarter hours?", "165", {"145", "175", "275"}},
    {'C', "Which of these is 9 November 2025 written as day/month/year?",
     "09/11/2025", {"11/09/2025", "2025/11/09", "09/2025/11"}},
    {'C', "A school run must arrive by 08:40 and the journey takes 25 minutes. What is the latest time to set off?",
     "08:15", {"08:05", "08:25", "09:05"}},
};

// The Calvering A-Z: pages of squares lettered A to F from left to right and
// numbered 1 to 6 from top to bottom, north at the top of every page.
const Q AToZ[] = {
    {'D', "The Calvering A-Z index reads \"Mercer St. STENNHOLT ..... 31 D2\". Where do you find Mercer Street?",
     "Page 31, square D2", {"Page 2, square D31", "Page 31, square B2", "Page 23, square D1"}},
    {'D', "The squares of an A-Z page are lettered A to F from left to right and numbered 1 to 6 from top to bottom. "
          "Which square is directly below C3?",
     "C4", {"C2", "D3", "B3"}},
    {'D', "The squares of an A-Z page are lettered A to F from left to right and numbered 1 to 6 from top to bottom. "
          "Which square is directly to the left of E5?",
     "D5", {"F5", "E4", "E6"}},
    {'D', "At the top edge of page 14 the A-Z prints \"continued on page 8\". You follow Station Road off the top of "
          "page 14. Which page do you turn to?",
     "Page 8", {"Page 15", "Page 13", "Page 22"}},
    {'D', "The A-Z is drawn at 4 inches to 1 mile. Two places are 2 inches apart on the page. How far apart are they "
          "on the ground?",
     "Half a mile", {"2 miles", "8 miles", "A quarter of a mile"}},
    {'D', "North is at the top of every A-Z page and the squares are numbered 1 to 6 from top to bottom. You drive "
          "from square B4 to square B1. In which direction are you travelling?",
     "North", {"South", "East", "West"}},
    {'D', "The squares of an A-Z page are lettered A to F from left to right. You drive from square A2 to square D2. "
          "In which direction are you travelling?",
     "East", {"West", "North", "South"}},
    {'D', "The A-Z index shows \"Abbey La. BRACKMERE ..... 14 C3\" and \"Abbey Rd. OSTWICK ..... 27 A1\". A passenger "
          "wants Abbey Lane in Brackmere. Where do you look?",
     "Page 14, square C3", {"Page 27, square A1", "Page 14, square A1", "Page 27, square C3"}},
    {'D', "Street names in the A-Z index are listed in alphabetical order. Which of these comes first?",
     "Beacon Hill", {"Bridge Street", "Broad Street", "Brook Road"}},
    {'D', "At a scale of 1:10,000, what distance on the ground does 1 centimetre on the map stand for?",
     "100 metres", {"10 metres", "1 kilometre", "10 kilometres"}},
    {'D', "The right-hand edge of page 14 says \"continued on page 15\". You leave page 14 at its right-hand edge in "
          "row 3. Where do you pick up the road?",
     "On page 15, in row 3 at its left-hand edge", {"On page 15, in row 3 at its right-hand edge",
                                                   "On page 13, in row 3 at its left-hand edge",
                                                   "On page 15, in row 1 at its top edge"}},
};

}  // namespace

// Gathers every suitability question into one list in category order: the money rows (A), then
// literacy (B), dates and times (C) and the A-Z rows (D), each in the order of its own table. The
// list is built afresh on each call and returned by value. A caller may therefore reorder or trim
// it without touching the const tables. As the tables stand, it holds 16 + 17 + 11 + 11 = 55
// questions.
QList<SampleBank::Question> SampleBank::suitabilityQuestions()
{
    // Starts empty. The order of the four appends below is the category order of the result.
    QList<Question> all;
    // std::begin and std::end take the array's length from its type, so a row added to a table is
    // picked up here with no count to update. The range constructor copies each Question into a
    // temporary list, which append adds at the end.
    all.append(QList<Question>(std::begin(Money), std::end(Money)));
    // The literacy rows follow the sixteen money rows, at positions 16 to 32.
    all.append(QList<Question>(std::begin(Literacy), std::end(Literacy)));
    // Dates and times take positions 33 to 43.
    all.append(QList<Question>(std::begin(DatesAndTimes), std::end(DatesAndTimes)));
    // The A-Z rows come last, at positions 44 to 54. Every square they name keeps to the letters A
    // to F and the numbers 1 to 6 described above their table.
    all.append(QList<Question>(std::begin(AToZ), std::end(AToZ)));
    // The size of the result is the sum of the four table lengths.
    return all;
}
// clang-format on
