CREATE TABLE customer (
  id INTEGER PRIMARY KEY,
  name VARCHAR(40) NOT NULL, -- Full Name
  "rate" REAL,
  price FLOAT
)