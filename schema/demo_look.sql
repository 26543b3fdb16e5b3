-- The look settings of the demo's workstation: the company the program is
-- licensed to, as the navigation screen and the about box show it. The text
-- is stored scrambled, as every look setting is. The company's logo, a
-- picture, and its contact lines join the row when the file is made.
INSERT INTO MMOemSet (FCorpName) VALUES ('LTM0OTgwKy0yODk1MSstMTc5NDIrLTI4MDMyKy0xMjcyMistMTQxODYrLTI3MTEzKy00NTE4OCstMzcwMDIrLTkwMzE');
