#pragma once
// The gender of a person, a category or a record time: one byte, 0 female, 1 male; the
// letters F and M in lines and files.
enum ENUM_GENDER : unsigned char {
    GENDER_FEMALE = 0,
    GENDER_MALE = 1
};
