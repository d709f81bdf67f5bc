-- A small shop: customers place orders, each order holds numbered items.

CREATE TABLE customers (
    customer_id INTEGER PRIMARY KEY,
    name VARCHAR(60) NOT NULL,
    city VARCHAR(40),
    email VARCHAR(80),
    since DATE,
    active BOOLEAN DEFAULT 1
);

CREATE TABLE orders (
    order_id INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL REFERENCES customers (customer_id),
    ordered DATE NOT NULL,
    status VARCHAR(12) DEFAULT 'open',
    total CURRENCY DEFAULT 0,
    note TEXT
);

CREATE TABLE items (
    order_id INTEGER NOT NULL,
    line_no INTEGER NOT NULL,
    product VARCHAR(60) NOT NULL,
    quantity INTEGER NOT NULL DEFAULT 1,
    price NUMERIC(10,2) NOT NULL,
    weight FLOAT,
    PRIMARY KEY (order_id, line_no),
    FOREIGN KEY (order_id) REFERENCES orders (order_id)
);

CREATE INDEX orders_by_customer ON orders (customer_id, ordered);

CREATE VIEW order_summary AS
    SELECT o.order_id, c.name AS customer, o.ordered, o.status, o.total
    FROM orders o JOIN customers c ON c.customer_id = o.customer_id;

-- Keeps each order's total in step with its items.
CREATE TRIGGER items_added AFTER INSERT ON items
BEGIN
    UPDATE orders SET total = total + NEW.quantity * NEW.price
    WHERE order_id = NEW.order_id;
END;

INSERT INTO customers VALUES (1, 'Ada Lindqvist', 'Uppsala', 'ada@lindqvist.example', '2021-03-14', 1);
INSERT INTO customers VALUES (2, 'Bruno Ferri', 'Torino', 'bruno.ferri@mail.example', '2022-07-01', 1);
INSERT INTO customers VALUES (3, 'Chloé Martin', 'Lyon', NULL, '2023-01-20', 0);
INSERT INTO customers VALUES (4, 'Dmitri Orlov', 'Riga', 'orlov@post.example', '2024-11-05', 1);

INSERT INTO orders (order_id, customer_id, ordered, status, note)
    VALUES (1001, 1, '2024-02-10', 'shipped', 'Leave at the door');
INSERT INTO orders (order_id, customer_id, ordered, status)
    VALUES (1002, 2, '2024-03-02', 'shipped');
INSERT INTO orders (order_id, customer_id, ordered, status)
    VALUES (1003, 1, '2024-05-18', 'open');
INSERT INTO orders (order_id, customer_id, ordered, status, note)
    VALUES (1004, 4, '2025-01-07', 'open', 'Gift wrap, please');

INSERT INTO items VALUES (1001, 1, 'Espresso cups, set of 4', 1, 24.50, 0.8);
INSERT INTO items VALUES (1001, 2, 'Coffee beans 1 kg', 2, 17.90, 1.0);
INSERT INTO items VALUES (1002, 1, 'Hand grinder', 1, 39.00, 0.6);
INSERT INTO items VALUES (1003, 1, 'Milk jug', 1, 12.25, 0.3);
INSERT INTO items VALUES (1003, 2, 'Coffee beans 1 kg', 1, 17.90, 1.0);
INSERT INTO items VALUES (1003, 3, 'Paper filters, 100', 3, 3.20, 0.2);
INSERT INTO items VALUES (1004, 1, 'Kettle', 1, 45.00, 1.2);
